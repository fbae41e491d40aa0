#pragma once

#include "platform/StatusBarButton.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <string>

namespace tovalin::qt {

/// What a status item's button shows in the drawn menu bar: the picture of its symbol (or, where
/// there is no picture, the symbol's glyph leading the text), its title, their colour and font.
struct StatusItemFace {
    /// The symbol the button shows, "" for none.
    std::string symbol;
    /// The symbol's picture; null when there is no symbol or no picture of it.
    QPixmap picture;
    /// The text drawn beside the picture, or in its place.
    QString text;
    QColor color;
    int pixels = 13;
    bool bold = false;
    /// A text that is one vertical line (the fold separator's "｜") is drawn as a bar this many
    /// pixels wide, which follows the weight asked for: the fonts here draw that glyph as a faint
    /// hairline at any weight. 0 for any other text.
    double ruleWidth = 0;
};

/// The face of `button` for a screen of `devicePixelRatio`.
StatusItemFace statusItemFace(const platform::StatusBarButton& button, qreal devicePixelRatio);

} // namespace tovalin::qt
