/*
 * Stacks a title label over a rounded panel whose column the page fills through content(). The
 * label exists from the start and is only shown or hidden, so a title can come and go during the
 * card's life, and titleLabel reads that state back.
 */
#include "preferences/views/PreferenceSectionCard.h"

#include "preferences/views/PreferenceText.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tovalin {

PreferenceSectionCard::PreferenceSectionCard(std::optional<QString> title, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_panel(new QFrame(this))
    , m_content(new QVBoxLayout(m_panel))
{
    setObjectName(QStringLiteral("PreferenceSectionCard"));
    using namespace PreferenceText;
    m_title->setFont(textFont(m_title->font(), Style::caption, QFont::Bold));
    QPalette secondary = m_title->palette();
    secondary.setColor(QPalette::WindowText, secondaryColor());
    m_title->setPalette(secondary);

    // The style sheet below selects by this name, so frames a page puts inside the panel do not
    // get its border and fill.
    m_panel->setObjectName(QStringLiteral("PreferenceSectionCardPanel"));
    // The control background at 0.55 over the window, outlined faintly.
    m_panel->setStyleSheet(QStringLiteral("QFrame#PreferenceSectionCardPanel { background: rgba(255, 255, 255, 140); "
                                          "border: 1px solid rgba(0, 0, 0, 15); border-radius: 10px; }"));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_content->setContentsMargins(16, 12, 16, 12);
    m_content->setSpacing(0);
    m_content->setAlignment(Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // This gap goes away along with a hidden title, because a box layout skips hidden widgets.
    column->setSpacing(6);
    column->addWidget(m_title);
    column->addWidget(m_panel);

    setTitle(std::move(title));
}

void PreferenceSectionCard::setTitle(std::optional<QString> title)
{
    m_title->setVisible(title.has_value());
    // Without a title the old text stays in the hidden label.
    if (title)
        PreferenceText::display(*m_title, title->toUpper());
}

QLabel* PreferenceSectionCard::titleLabel() const
{
    // Judged relative to the card, so a title counts even while the card itself is off screen.
    return m_title->isVisibleTo(this) ? m_title : nullptr;
}

} // namespace tovalin
