#include "guidance/views/NewAppNoticeView.h"

#include "app/ViewMakers.h"
#include "guidance/NewAppLaunchCenter.h"
#include "guidance/NewAppNoticePanelPolicy.h"
#include "guidance/views/CoachViewParts.h"
#include "platform/qt/WidgetView.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tovalin {

using namespace CoachViewParts;
namespace Policy = NewAppNoticePanelPolicy;

namespace {

/// Margins and button places of the panel, in points from its bottom-left corner.
constexpr int kMargin = 12;
constexpr int kButtonHeight = 28;
constexpr int kArrangeWidth = 180;
constexpr int kIgnoreX = 220;
constexpr int kIgnoreWidth = 88;

} // namespace

NewAppNoticeView::NewAppNoticeView(NewAppLaunchCenter& center, QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
    , m_arrange(new QPushButton(this))
    , m_ignore(new QPushButton(this))
{
    setObjectName(QStringLiteral("NewAppNoticeView"));
    setAttribute(Qt::WA_TranslucentBackground);
    const auto& notice = center.notice();
    m_message->setFont(sized(font(), 13, QFont::Medium));
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(m_message, text(notice.message));
    for (auto* button : {m_arrange, m_ignore}) {
        button->setStyleSheet(hudButtonStyle());
        button->setFocusPolicy(Qt::NoFocus);
    }
    setText(m_arrange, text(notice.arrangeTitle));
    setText(m_ignore, text(notice.ignoreTitle));
    resize(sizeHint());

    connect(m_arrange, &QPushButton::clicked, this, [&center] { center.arrangeClicked(); });
    connect(m_ignore, &QPushButton::clicked, this, [&center] { center.ignoreClicked(); });
}

QSize NewAppNoticeView::sizeHint() const
{
    // What the message needs at its width; the centre keeps the final height within bounds.
    return QSize(static_cast<int>(Policy::panelWidth),
        m_message->heightForWidth(static_cast<int>(Policy::labelWidth)) + static_cast<int>(Policy::chromeHeight));
}

void NewAppNoticeView::resizeEvent(QResizeEvent*)
{
    // Widget coordinates run down from the top: the message starts 12 pt below it and takes
    // what the buttons leave; the buttons end 12 pt above the bottom. A message taller than its
    // place is cut off.
    const int labelHeight = std::max(0, height() - static_cast<int>(Policy::chromeHeight));
    m_message->setGeometry(kMargin, kMargin, static_cast<int>(Policy::labelWidth), labelHeight);
    const int buttonsTop = height() - kMargin - kButtonHeight;
    m_arrange->setGeometry(kMargin, buttonsTop, kArrangeWidth, kButtonHeight);
    m_ignore->setGeometry(kIgnoreX, buttonsTop, kIgnoreWidth, kButtonHeight);
}

void NewAppNoticeView::paintEvent(QPaintEvent*)
{
    // The heads-up display material: dark, translucent, corner radius 10.
    paintHudCard(*this, 10);
}

void NewAppNoticeView::install(ViewMakers& makers)
{
    makers.install<NewAppLaunchCenter>(
        [](NewAppLaunchCenter& center) { return qt::makeWidgetView<NewAppNoticeView>(center); });
}

} // namespace tovalin
