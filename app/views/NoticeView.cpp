/*
 * Lays out and paints one notice from the Content it is given. The constructor makes the label and
 * buttons, sizes the view to its hint and places the children; each later resize places them
 * again. The panels' frames count up from the bottom, so they are flipped with the current height
 * each time.
 */
#include "app/views/NoticeView.h"

#include "app/views/ViewParts.h"
#include "platform/qt/QtTextMeasurer.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tovalin {

using namespace ViewParts;

namespace {

int points(double value)
{
    // The fraction is dropped, not rounded: 12.9 becomes 12.
    return static_cast<int>(value);
}

} // namespace

NoticeView::NoticeView(Content content, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("NoticeView"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The font the panel measures the message with.
    m_message->setFont(qt::QtTextMeasurer::font(m_content.messageStyle));
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    m_message->setWordWrap(true);
    m_message->setAlignment(m_content.alignment | Qt::AlignTop);
    setText(m_message, text(m_content.message));
    for (const auto& button : m_content.buttons) {
        auto* control = new QPushButton(this);
        control->setStyleSheet(hudButtonStyle());
        // A click leaves the keyboard focus where it was.
        control->setFocusPolicy(Qt::NoFocus);
        setText(control, text(button.title));
        connect(control, &QPushButton::clicked, this, [clicked = button.clicked] { clicked(); });
        m_buttons.push_back(control);
    }
    // Comes after the message has its font and text, from which the hint is worked out. Qt holds
    // back the resize event of a hidden widget, so the children are placed directly as well.
    resize(sizeHint());
    placeChildren();
}

QSize NoticeView::sizeHint() const
{
    return QSize(points(m_content.panelWidth),
        m_message->heightForWidth(points(m_content.labelWidth)) + points(m_content.chromeHeight));
}

QRect NoticeView::placed(const platform::Rect& frame) const
{
    // In a view 100 high, a frame from 10 to 34 above the bottom starts at 100 - 34 = 66 from the
    // top.
    return QRect(points(frame.minX()), height() - points(frame.maxY()), points(frame.width()), points(frame.height()));
}

void NoticeView::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

void NoticeView::placeChildren()
{
    // The message gets what the chrome leaves: 70 of a height of 120 with 50 of chrome, and zero
    // in a view lower than its chrome.
    const double labelHeight = std::max(0, height() - points(m_content.chromeHeight));
    m_message->setGeometry(placed(m_content.labelFrame(labelHeight)));
    // The constructor adds one control per entry in the same order, so an index means the same
    // button in both lists.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(placed(m_content.buttons[i].frame));
}

void NoticeView::paintEvent(QPaintEvent*)
{
    paintHudCard(*this, 10);
}

} // namespace tovalin
