#include "calibration/views/RepairNoticeView.h"

#include "app/ViewMakers.h"
#include "app/views/ViewParts.h"
#include "calibration/RepairNoticeLayout.h"
#include "calibration/RepairNoticePanel.h"
#include "platform/qt/WidgetView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tovalin {

using namespace ViewParts;
namespace Layout = RepairNoticeLayout;

namespace {

int points(double value)
{
    return static_cast<int>(value);
}

} // namespace

RepairNoticeView::RepairNoticeView(RepairNoticePanel& panel, QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("RepairNoticeView"));
    setAttribute(Qt::WA_TranslucentBackground);
    const auto& notice = panel.notice();
    m_message->setFont(sized(font(), points(Layout::messageStyle.pointSize), QFont::Medium));
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setText(m_message, text(notice.text));
    if (notice.actionTitle) {
        m_action = new QPushButton(this);
        m_action->setStyleSheet(hudButtonStyle());
        m_action->setFocusPolicy(Qt::NoFocus);
        setText(m_action, text(*notice.actionTitle));
        connect(m_action, &QPushButton::clicked, this, [&panel] { panel.actionClicked(); });
    }
    resize(sizeHint());
    placeChildren();
}

QSize RepairNoticeView::sizeHint() const
{
    const bool hasAction = m_action != nullptr;
    return QSize(points(Layout::panelWidth),
        m_message->heightForWidth(points(Layout::labelWidth)) + points(Layout::panelHeight(0, hasAction)));
}

void RepairNoticeView::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

void RepairNoticeView::placeChildren()
{
    // Widget coordinates run down from the top: the text starts `inset` below it and takes what
    // the button's band leaves; a text taller than its place is cut off.
    const bool hasAction = m_action != nullptr;
    const int labelHeight = std::max(0, height() - points(Layout::panelHeight(0, hasAction)));
    m_message->setGeometry(points(Layout::inset), points(Layout::inset), points(Layout::labelWidth), labelHeight);
    if (m_action) {
        const auto button = Layout::buttonFrame();
        m_action->setGeometry(
            points(button.minX()), height() - points(button.maxY()), points(button.width()), points(button.height()));
    }
}

void RepairNoticeView::paintEvent(QPaintEvent*)
{
    paintHudCard(*this, 10);
}

void RepairNoticeView::install(ViewMakers& makers)
{
    makers.install<RepairNoticePanel>(
        [](RepairNoticePanel& panel) { return qt::makeWidgetView<RepairNoticeView>(panel); });
}

} // namespace tovalin
