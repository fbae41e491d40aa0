/*
 * Draws the placement guide's card and pointer, plus the outline used as its highlight ring. The
 * constructor builds the widgets once; `refresh()` then fills them from the guide's session
 * through the coach policy. Buttons and keys call the guide, and its change signal leads back to
 * `refresh()`, as does a language change. A refresh ends by measuring the height the content now
 * needs, keeping it for `sizeHint()` and reporting it to the guide.
 */
#include "guidance/views/PlacementCoachView.h"

#include "app/LocalizationManager.h"
#include "app/ViewMakers.h"
#include "guidance/PlacementGuideController.h"
#include "guidance/PlacementGuidePolicy.h"
#include "guidance/views/AccentFillButtonStyle.h"
#include "guidance/views/CoachViewParts.h"
#include "guidance/views/GuidanceSymbols.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/WidgetView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

namespace {

const QColor kOrange(255, 149, 0);
const QColor kGreen(40, 167, 69);

/// The orange pointer above the card.
class PointerWidget final : public QWidget {
public:
    explicit PointerWidget(QWidget* parent)
        : QWidget(parent)
    {
        // Half as high as it is wide, so both sides of the triangle slope at 45 degrees: 9 across
        // from a base corner to the middle, and 9 up.
        setFixedSize(18, 9);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Triangle::path(QRectF(rect())), kOrange);
    }
};

/// The highlight ring's content: an orange outline, 2 pt wide, corner radius 5.
class RingWidget final : public QWidget {
public:
    RingWidget() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kOrange, 2));
        // A pen 2 wide reaches 1 to either side of its path. The inset of 1 keeps the whole stroke
        // inside the widget; without it the outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
};

} // namespace

using namespace CoachViewParts;

// For the pointer's 18 by 9 rectangle the path runs from (9, 0) to (0, 9) to (18, 9) and back.
// `QRectF` corners are the true edges, whereas an integer `QRect` would report right and bottom
// one less.
QPainterPath Triangle::path(const QRectF& rect)
{
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    path.lineTo(rect.bottomLeft());
    path.lineTo(rect.bottomRight());
    path.closeSubpath();
    return path;
}

PlacementCoachView::PlacementCoachView(PlacementGuideController& guide, QWidget* parent)
    : QWidget(parent)
    , m_guide(guide)
    , m_pointer(new PointerWidget(this))
    , m_card(new CoachViewParts::Card(this))
    , m_title(new QLabel(m_card))
    , m_body(new QLabel(m_card))
    , m_statusLine(new QWidget(m_card))
    , m_statusSymbol(new QLabel(m_statusLine))
    , m_status(new QLabel(m_statusLine))
    , m_cancel(new QPushButton(m_card))
    , m_confirm(new QPushButton(m_card))
    , m_repairAutomatically(new QPushButton(m_card))
    , m_repairManually(new QPushButton(m_card))
{
    setObjectName(QStringLiteral("PlacementCoachView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(static_cast<int>(PlacementGuidePolicy::coachWidth));
    // The view itself takes the keyboard focus, since Return and Escape are handled in
    // `keyPressEvent()` and not by the buttons.
    setFocusPolicy(Qt::StrongFocus);

    m_title->setFont(sized(font(), 13, QFont::Bold));
    m_title->setWordWrap(true);
    m_body->setFont(sized(font(), 12));
    m_body->setStyleSheet(secondaryStyle());
    m_body->setWordWrap(true);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The found line's mark stands as tall as the line of its text, beside its first line.
    const int mark = QFontMetrics(sized(font(), 12, QFont::Medium)).height();
    m_statusSymbol->setFixedSize(mark, mark);
    auto* statusLine = new QHBoxLayout(m_statusLine);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(5);
    statusLine->addWidget(m_statusSymbol, 0, Qt::AlignTop);
    statusLine->addWidget(m_status, 1);
    // Without focus of their own the buttons leave key presses to the view, and clicking one does
    // not move the focus away from it.
    for (auto* button : {m_cancel, m_confirm, m_repairAutomatically, m_repairManually})
        button->setFocusPolicy(Qt::NoFocus);
    qt::applyBorderedStyle(*m_cancel);
    AccentFillButtonStyle{false}.apply(*m_confirm);
    AccentFillButtonStyle{false}.apply(*m_repairAutomatically);
    m_repairManually->setFlat(true);
    m_repairManually->setFont(sized(font(), 12));
    m_repairManually->setCursor(Qt::PointingHandCursor);
    m_repairManually->setStyleSheet(QStringLiteral("QPushButton { color: #007aff; border: none; padding: 0; }"));

    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(14, 14, 14, 14);
    card->setSpacing(8);
    card->addWidget(m_title);
    card->addWidget(m_body);
    card->addWidget(m_statusLine);
    auto* row = new QHBoxLayout;
    row->addWidget(m_cancel);
    row->addStretch(1);
    row->addWidget(m_confirm);
    // Shares the right end of the row with the confirm button. `refresh()` shows one of the two at
    // a time, and a hidden widget takes no room in the layout.
    row->addWidget(m_repairAutomatically);
    card->addLayout(row);
    card->addWidget(m_repairManually, 0, Qt::AlignLeft);

    // The card as wide as the panel: its edges keep the margin every panel under the arrow keeps.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pointer, 0, Qt::AlignHCenter);
    column->addWidget(m_card);
    // Spare height collects below the card, so a panel taller than the content neither stretches
    // the card nor parts it from the pointer.
    column->addStretch(1);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_guide.cancel(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_guide.confirm(); });
    connect(m_repairAutomatically, &QPushButton::clicked, this, [this] { m_guide.repairOrderAutomatically(); });
    connect(m_repairManually, &QPushButton::clicked, this, [this] { m_guide.adjustOrderManually(); });

    // Subscribed after the widgets and layouts exist, because `refresh()` touches nearly all of
    // them.
    m_subscriptions.push_back(m_guide.onChange([this] { refresh(); }));
    m_subscriptions.push_back(refreshOnLanguageChange(this, [this] { refresh(); }));
    // Fills the texts and measures them before the constructor returns, so `sizeHint()` has a
    // measured height from the start instead of the initial 0.
    refresh();
}

PlacementCoachView::~PlacementCoachView() = default;

// Returns the height from the last `refresh()` and measures nothing itself, so a change to the
// content must go through `refresh()` to be reflected here.
QSize PlacementCoachView::sizeHint() const
{
    return QSize(static_cast<int>(PlacementGuidePolicy::coachWidth), m_fittingHeight);
}

// Sets texts and visibility from the current state, whatever was shown before, so it can run
// repeatedly and for any reason. The measuring must stay after these changes, as it depends on
// them.
void PlacementCoachView::refresh()
{
    const auto content = PlacementCoachPolicy::content(
        m_guide.session().get(), [](std::string_view key) { return LocalizationManager::shared().tr(key); });
    m_pointer->setVisible(m_guide.showsMenuBarPointer().get());
    setText(m_title, text(content.title));
    setText(m_body, text(content.body));

    using S = PlacementCoachContent::StatusLine;
    // With no status the row is hidden and its label keeps the old text. That does no harm,
    // because both branches below set font, colour and text anew before the row shows them.
    m_statusLine->setVisible(content.status != S::none);
    m_statusSymbol->setVisible(content.status == S::detected);
    if (content.status == S::detected) {
        m_status->setFont(sized(font(), 12, QFont::Medium));
        // `name()` gives the colour as hexadecimal text: 40, 167, 69 becomes #28a745.
        m_status->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen.name()));
        // The symbol is drawn at the label's width, which the constructor fixed to the height of a
        // text line in this same font.
        qt::SymbolWidgets::show(*m_statusSymbol, GuidanceSymbols::detected, m_statusSymbol->width(), kGreen);
        setText(m_status, text(content.statusText));
    } else if (content.status == S::sandboxNote) {
        m_status->setFont(sized(font(), 10));
        m_status->setStyleSheet(secondaryStyle());
        setText(m_status, text(content.statusText));
    }

    setText(m_cancel, localized("placement_cancel"));
    m_cancel->setAccessibleDescription(localized("placement_cancel_hint"));
    // Confirm and automatic repair are shown in opposition; `keyPressEvent()` relies on this to
    // find the button that Return stands for.
    m_confirm->setVisible(!content.offersOrderRepair);
    setText(m_confirm, text(content.confirmTitle));
    m_confirm->setAccessibleDescription(localized("placement_confirm_hint"));
    m_repairAutomatically->setVisible(content.offersOrderRepair);
    m_repairManually->setVisible(content.offersOrderRepair);
    setText(m_repairAutomatically, localized("order_repair_auto"));
    setText(m_repairManually, localized("order_repair_manual"));
    // The wrapping texts decide the height at the panel's fixed width. A line that appears or a
    // longer text in another language needs a taller panel.
    m_fittingHeight = fittingHeight(*this, *m_card, static_cast<int>(PlacementGuidePolicy::coachWidth));
    // Tells the enclosing layout that `sizeHint()` has changed. The new height must already be
    // stored by then.
    updateGeometry();
    m_guide.noteContentHeight(m_fittingHeight);
}

// Return and Enter press whichever main button `refresh()` left showing. `isVisibleTo(this)` asks
// whether the button would show once this view does, so the choice holds even while the window is
// hidden. `click()` takes the same path as the mouse, through the connections made in the
// constructor.
void PlacementCoachView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        (m_confirm->isVisibleTo(this) ? m_confirm : m_repairAutomatically)->click();
        return;
    case Qt::Key_Escape:
        m_cancel->click();
        return;
    default:
        // The base class ignores keys it has no use for, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

// The coach needs the guide it serves, so its maker receives one and the guide must outlive the
// view. The ring has no state and is made without an argument.
void PlacementCoachView::install(ViewMakers& makers)
{
    makers.install<PlacementGuideController>(
        [](PlacementGuideController& guide) { return qt::makeWidgetView<PlacementCoachView>(guide); });
    makers.installContent<PlacementGuideRing>([] { return qt::makeWidgetView<RingWidget>(); });
}

} // namespace tovalin
