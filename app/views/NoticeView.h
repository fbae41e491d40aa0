#pragma once

#include "platform/Geometry.h"
#include "platform/TextMeasurer.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace tovalin {

/// A notice under the arrow: a wrapping message over a row of buttons on the dark heads-up
/// material. Each notice panel says what goes where; the view only draws it. Its size hint is
/// what the message needs at its width; the panel sets the height, and a message taller than
/// its place is cut off. Made afresh for every notice. Every control carries its text as its
/// accessible name.
class NoticeView final : public QWidget {
public:
    /// Frames in points from the panel's bottom-left corner, as the panels lay themselves out.
    struct Button {
        std::string title;
        platform::Rect frame;
        std::function<void()> clicked;
    };
    struct Content {
        std::string message;
        platform::TextStyle messageStyle;
        Qt::Alignment alignment = Qt::AlignLeft;
        double panelWidth = 0;
        double labelWidth = 0;
        /// The panel's height besides the message's.
        double chromeHeight = 0;
        /// Where the message stands for a message of a given height.
        std::function<platform::Rect(double labelHeight)> labelFrame;
        std::vector<Button> buttons;
    };

    explicit NoticeView(Content content, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();
    /// `frame` turned into widget coordinates, which run down from the top.
    QRect placed(const platform::Rect& frame) const;

    Content m_content;
    QLabel* m_message;
    std::vector<QPushButton*> m_buttons;
};

} // namespace tovalin
