/*
 * Lays out a page's heading as a tinted icon tile beside a column that holds the title line over
 * the subtitle, with the help button on the title line. setTexts decides what shows: help text
 * brings up the button, and its absence hides the button and closes the popover. The popover is a
 * popup window that belongs to the header and is sized and placed again at each opening. Its own
 * visibility is the only record of whether help is open, so showingHelp and toggleHelp both read
 * it and no flag can drift from it.
 */
#include "preferences/views/PreferencePageHeader.h"

#include "app/views/ElidedLabel.h"
#include "platform/qt/SymbolWidgets.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

namespace {

constexpr int kTileSize = 36;
constexpr int kPopoverTextWidth = 300;
constexpr int kSubtitleMaxLines = 3;
// The help symbol set in the 14-pt system font.
constexpr int kHelpSymbolPixels = 16;

// Writes a colour for a style sheet with its alpha replaced by the one given, on a scale of 0 to
// 255. The product is cut, not rounded: 0.12 gives 30.6 and so 30.
QString rgba(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(static_cast<int>(alpha * 255.0));
}

} // namespace

PreferencePageHeader::PreferencePageHeader(
    Environment& env, std::string_view icon, const QColor& iconColor, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_subtitle(new ElidedLabel(kSubtitleMaxLines, this))
    , m_help(new QPushButton(this))
    , m_popover(new QFrame(this, Qt::Popup))
    , m_helpLabel(new QLabel(m_popover))
{
    setObjectName(QStringLiteral("PreferencePageHeader"));
    using namespace PreferenceText;

    auto* tile = m_tile = new QLabel(this);
    tile->setObjectName(QStringLiteral("PreferencePageHeaderTile"));
    tile->setFixedSize(kTileSize, kTileSize);
    showSymbol(*tile, icon, iconColor, 17, QFont::DemiBold);
    tile->setStyleSheet(QStringLiteral("QLabel#PreferencePageHeaderTile { background: %1; border-radius: 10px; }")
                            .arg(rgba(iconColor, 0.12)));

    m_title->setFont(textFont(m_title->font(), Style::title3));
    styleSubtitle(*m_subtitle, Style::body);

    m_help->setFlat(true);
    m_help->setCursor(Qt::PointingHandCursor);
    qt::SymbolWidgets::show(*m_help, PreferenceSymbols::help, kHelpSymbolPixels, secondaryColor());
    // One arg call fills all four places of %2, so the button is pinned to a square of 16 by 16
    // pixels. The %1 colour goes in by name as #rrggbb, which carries no alpha.
    m_help->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 14px; min-width: %2px; "
                                         "max-width: %2px; min-height: %2px; max-height: %2px; padding: 0; }")
                              .arg(secondaryColor().name())
                              .arg(kHelpSymbolPixels));
    // Hidden explicitly until setTexts brings help, since helpButton tells from this state whether
    // there is any.
    m_help->hide();
    connect(m_help, &QPushButton::clicked, this, [this] { toggleHelp(); });

    // A click elsewhere closes the popover without reaching what it landed on, so a click on the
    // button while open only closes it.
    m_popover->setAttribute(Qt::WA_NoMouseReplay);
    m_popover->setFrameShape(QFrame::StyledPanel);
    m_helpLabel->setWordWrap(true);
    m_helpLabel->setFixedWidth(kPopoverTextWidth);
    m_helpLabel->setFont(textFont(m_helpLabel->font(), Style::callout));
    auto* popoverLayout = new QVBoxLayout(m_popover);
    popoverLayout->setContentsMargins(12, 12, 12, 12);
    popoverLayout->addWidget(m_helpLabel);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(m_title);
    titleLine->addWidget(m_help, 0, Qt::AlignVCenter);
    // Takes up the spare width so that the help button stays right after the title.
    titleLine->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleLine);
    texts->addWidget(m_subtitle);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(14);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    refreshAccessibleName();
    // Runs only on later changes, hence the direct call just before it for the first name.
    m_language = followLanguage(env, *this, [this] { refreshAccessibleName(); });
}

PreferencePageHeader::~PreferencePageHeader() = default;

void PreferencePageHeader::setTexts(const QString& title, const QString& subtitle, std::optional<QString> helpText)
{
    PreferenceText::display(*m_title, title);
    m_tile->setAccessibleName(title);
    PreferenceText::display(*m_subtitle, subtitle);
    // A hidden label also gives up the layout's spacing, so a title alone is centred against the
    // tile.
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_help->setVisible(helpText.has_value());
    if (helpText)
        PreferenceText::display(*m_helpLabel, *helpText);
    else
        m_popover->hide();
}

bool PreferencePageHeader::showingHelp() const
{
    return m_popover->isVisible();
}

QPushButton* PreferencePageHeader::helpButton() const
{
    // Asks whether the button would show if the header did, so the answer is right even before the
    // page is on screen; isVisible would be false there.
    return m_help->isVisibleTo(this) ? m_help : nullptr;
}

void PreferencePageHeader::toggleHelp()
{
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // Must precede the move: the help text may have changed since the last opening, and the
    // centring below needs the new width.
    m_popover->adjustSize();
    // Hanging from the button's bottom edge.
    const QPoint anchor = m_help->mapToGlobal(QPoint(m_help->width() / 2, m_help->height()));
    // Centres the popover under the button with a gap of 4. A popover 330 wide starts 165 to the
    // left of the button's middle.
    m_popover->move(anchor.x() - m_popover->width() / 2, anchor.y() + 4);
    m_popover->show();
}

void PreferencePageHeader::refreshAccessibleName()
{
    m_help->setAccessibleName(PreferenceText::localized("items_help_ax"));
}

} // namespace tovalin
