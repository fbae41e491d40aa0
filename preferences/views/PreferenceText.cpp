/*
 * Gives the preferences views one route for their texts: localized looks a key up, display puts
 * the result on a control, and followLanguage calls the view back to do both again when the
 * language changes. Fonts, colours and symbols go through here as well, so the pages share one set
 * of sizes and tints.
 */
#include "preferences/views/PreferenceText.h"

#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/views/ElidedLabel.h"
#include "app/views/PlainText.h"

#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/SystemLooks.h"
#include <QLabel>

#include <QPointer>

namespace tovalin::PreferenceText {

QString fromUtf8(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString localized(std::string_view key)
{
    return fromUtf8(LocalizationManager::shared().tr(key));
}

void display(QLabel& label, const QString& text)
{
    PlainText::show(label, text);
}

void display(QAbstractButton& button, const QString& text)
{
    PlainText::show(button, text);
}

QFont textFont(const QFont& base, Style style, QFont::Weight weight)
{
    // The starting value also covers a number that is none of the listed styles.
    int pixels = 13;
    switch (style) {
    case Style::caption:
        pixels = 10;
        break;
    case Style::callout:
        pixels = 12;
        break;
    case Style::body:
        pixels = 13;
        break;
    case Style::title3:
        pixels = 15;
        break;
    case Style::title2:
        pixels = 17;
        break;
    }
    // Only size and weight are replaced; the family and other traits come from the base font.
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QColor secondaryColor()
{
    return systemColor("secondaryLabelColor");
}

void styleSubtitle(ElidedLabel& label, Style style)
{
    label.setFont(textFont(label.font(), style));
    QPalette secondary = label.palette();
    // Changes only the role a label draws its text in; the rest of its palette stays.
    secondary.setColor(QPalette::WindowText, secondaryColor());
    label.setPalette(secondary);
}

QColor systemColor(std::string_view name)
{
    return qt::SystemLooks::color(name).value_or(QColor(Qt::black));
}

void showSymbol(QLabel& label, std::string_view symbol, const QColor& tint, int pixelSize, QFont::Weight weight)
{
    QFont glyphFont = label.font();
    glyphFont.setWeight(weight);
    label.setFont(glyphFont);
    // A symbol set in a font stands a little taller than its capitals.
    qt::SymbolWidgets::show(label, symbol, pixelSize + 2, tint);
    // The symbol's name is no word for a person: the caller names it from the string table when
    // it says something on its own.
    label.setAccessibleName(QString());
}

platform::Subscription followLanguage(Environment& env, QObject& owner, std::function<void()> refresh)
{
    // A refresh already queued can outlive the view. The pointer turns null when the owner is
    // destroyed, and the queued step then does nothing. The environment is held by plain
    // reference, so it must outlive the subscription.
    QPointer<QObject> guard(&owner);
    return LocalizationManager::shared().objectWillChange().connect([&env, guard, refresh] {
        env.mainQueue().async([guard, refresh] {
            if (guard)
                refresh();
        });
    });
}

} // namespace tovalin::PreferenceText
