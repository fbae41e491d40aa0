#pragma once

#include "platform/Signal.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <string_view>

class QAbstractButton;
class QLabel;
class QObject;

namespace tovalin {

class ElidedLabel;
class Environment;

/// Text helpers shared by the preferences views: every text comes from the string table when it
/// is drawn, shows as plain text, and every control carries its text as its accessible name
/// (tests and the console find controls by it).
namespace PreferenceText {

QString fromUtf8(std::string_view text);
/// `LocalizationManager::tr(key)` as a Qt string.
QString localized(std::string_view key);
void display(QLabel& label, const QString& text);
void display(QAbstractButton& button, const QString& text);

/// The platform's text styles, by their point sizes.
enum class Style {
    caption,
    callout,
    body,
    title3,
    title2,
};
QFont textFont(const QFont& base, Style style, QFont::Weight weight = QFont::Normal);
/// The secondary label colour.
QColor secondaryColor();
/// A subtitle under a title: in the secondary colour, in `style`'s font.
void styleSubtitle(ElidedLabel& label, Style style);
/// A system colour by name (`qt::SystemLooks`), black for an unknown one.
QColor systemColor(std::string_view name);
/// A symbol in a fixed square, tinted, for icon slots and tiles (`pixelSize` is the font size it
/// would be set in; `weight` is for its glyph where it has no picture); without an
/// accessible name of its own.
void showSymbol(QLabel& label, std::string_view symbol, const QColor& tint, int pixelSize, QFont::Weight weight);

/// Runs `refresh` one main-queue turn after every change of what the string table returns (it
/// announces the change before it happens), while `owner` lives.
[[nodiscard]] platform::Subscription followLanguage(Environment& env, QObject& owner, std::function<void()> refresh);

} // namespace PreferenceText

} // namespace tovalin
