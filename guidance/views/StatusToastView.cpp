/*
 * Shows the text of one toast, read from the presenter when the view is made. The constructor
 * chooses between a single line and wrapping, `sizeHint()` adds the insets around the text, and
 * `resizeEvent()` takes the same insets off again to place the label. Later presenter changes can
 * start a fade but do not alter the text.
 */
#include "guidance/views/StatusToastView.h"

#include "app/ViewMakers.h"
#include "app/views/ViewParts.h"
#include "guidance/StatusToastLayout.h"
#include "guidance/StatusToastPresenter.h"
#include "guidance/views/ToastEffects.h"
#include "platform/qt/WidgetView.h"

#include <QLabel>

#include <algorithm>

namespace tovalin {

using namespace ViewParts;
namespace Layout = StatusToastLayout;

namespace {

// Drops any fraction, so 12.9 becomes 12. Measuring and placing both use it, which keeps their
// insets equal.
int points(double value)
{
    return static_cast<int>(value);
}

} // namespace

StatusToastView::StatusToastView(StatusToastPresenter& presenter, QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("StatusToastView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_message->setFont(sized(font(), points(Layout::messageStyle.pointSize), QFont::Medium));
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    // Markup in a message appears as typed instead of being interpreted as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFocusPolicy(Qt::NoFocus);
    const auto& toast = presenter.toast();
    // Font and text must be set before the width test below, which measures them. With no current
    // toast the text is empty.
    setText(m_message, text(toast ? toast->text : std::string()));
    // One line when it fits, else wrapped at the widest line.
    m_message->setWordWrap(m_message->sizeHint().width() > points(Layout::maxTextWidth));
    m_fade = presenter.onToastChange([this](const std::optional<StatusToastPresenter::Toast>& shown) {
        if (shown && shown->fadeSeconds)
            ToastEffects::fadeOut(*this, *shown->fadeSeconds);
    });
    resize(sizeHint());
    // Once the panel shows it, a turn later.
    QMetaObject::invokeMethod(
        this, [this] { ToastEffects::announce(*m_message); }, Qt::QueuedConnection);
}

QSize StatusToastView::sizeHint() const
{
    // Wrapped text takes the full maximum width, and its height follows from that width.
    const int textWidth = m_message->wordWrap() ? points(Layout::maxTextWidth) : m_message->sizeHint().width();
    const int textHeight
        = m_message->wordWrap() ? m_message->heightForWidth(textWidth) : m_message->sizeHint().height();
    return QSize(textWidth + 2 * points(Layout::insetX), textHeight + 2 * points(Layout::insetY));
}

void StatusToastView::resizeEvent(QResizeEvent*)
{
    m_message->setGeometry(rect().adjusted(
        points(Layout::insetX), points(Layout::insetY), -points(Layout::insetX), -points(Layout::insetY)));
}

void StatusToastView::paintEvent(QPaintEvent*)
{
    paintHudCard(*this, Layout::cornerRadius);
}

void StatusToastView::install(ViewMakers& makers)
{
    makers.install<StatusToastPresenter>(
        [](StatusToastPresenter& presenter) { return qt::makeWidgetView<StatusToastView>(presenter); });
}

} // namespace tovalin
