#pragma once

#include "platform/Signal.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

class QFrame;
class QLabel;
class QPushButton;

namespace tovalin {

class ElidedLabel;

class Environment;

/// The head of a preferences page: an icon tile, the page's title and an explanatory paragraph,
/// and, when the page has help, a question-mark button that opens the help in a popover.
///
/// The page hands in every text already translated and sets them again when the language
/// changes; only the help button's accessible name ("items_help_ax") is looked up here. The
/// header hugs the leading edge.
class PreferencePageHeader final : public QWidget {
public:
    /// `icon` is a system symbol name; `iconColor` tints it and, faintly, its tile.
    PreferencePageHeader(Environment& env, std::string_view icon, const QColor& iconColor, QWidget* parent = nullptr);
    ~PreferencePageHeader() override;

    /// An empty subtitle is not shown (a long one stops after three lines); no help text, no
    /// question-mark button.
    void setTexts(const QString& title, const QString& subtitle, std::optional<QString> helpText = std::nullopt);

    /// Whether the help popover is open; a click on the button opens it, the next closes it, and
    /// a click elsewhere closes it too.
    bool showingHelp() const;
    /// Null while the header has no help.
    QPushButton* helpButton() const;
    /// The popover's text label (for tests and screenshots).
    QLabel* helpLabel() const { return m_helpLabel; }

private:
    void toggleHelp();
    void refreshAccessibleName();

    QLabel* m_tile;
    QLabel* m_title;
    ElidedLabel* m_subtitle;
    QPushButton* m_help;
    QFrame* m_popover;
    QLabel* m_helpLabel;
    platform::Subscription m_language;
};

} // namespace tovalin
