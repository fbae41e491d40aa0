#pragma once

#include <QScrollArea>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class QToolButton;

namespace tovalin {

/// How one cell of the strip looks: what it shows and what it is called.
struct ShelfCellLook {
    std::string id;
    /// The item's name and title: its help text and accessible name.
    QString name;
    enum class Kind {
        symbol,
        badge,
        appIcon,
    } kind
        = Kind::appIcon;
    /// The system symbol's name, for a symbol.
    std::string symbol;
    /// The symbol's glyph, the badge's text, or the application's initial.
    QString face;
    bool selected = false;
};

/// The Icon Shelf's horizontally scrolling strip of item cells. A menu bar may list thousands of
/// items while a few dozen fit the panel, so only the cells in and near the visible part exist:
/// a small pool of buttons is bound to the items that scroll into view, each cell's look asked
/// for only then.
class ShelfStrip final : public QScrollArea {
public:
    using LookAt = std::function<ShelfCellLook(size_t index)>;
    using Activate = std::function<void(size_t index)>;

    ShelfStrip(Activate activate, QWidget* parent = nullptr);
    ~ShelfStrip() override;

    /// Shows `count` cells, cell i looking as `lookAt(i)` says; with `selected`, scrolls that cell
    /// to the middle.
    void display(size_t count, LookAt lookAt, std::optional<size_t> selected);

    static constexpr int cellWidth = 38;
    static constexpr int cellHeight = 40;
    static constexpr int symbolSize = 18;
    static constexpr int spacing = 6;
    static constexpr int padding = 2;
    /// Cells made on either side of the visible part, so a short scroll finds them ready.
    static constexpr int overscan = 24;
    /// Where more cells lie beyond an edge, the strip fades out over this width, its last few
    /// points left clear, so a cut cell never runs into what stands beside the strip.
    static constexpr int edgeFade = 24;
    static constexpr int clearEdge = 4;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// Binds the pool to the items in and near the visible part.
    void bindVisible();
    void bind(QToolButton& cell, size_t index);
    void scrollToMiddle(size_t index);
    void fadeCutEdges();

    Activate m_activate;
    QWidget* m_content;
    /// The chosen cell's tint, behind its cell, so a tile's margins show it.
    QWidget* m_highlight;
    QGraphicsOpacityEffect* m_edgeFade;
    size_t m_count = 0;
    LookAt m_lookAt;
    std::optional<size_t> m_pendingScroll;
    /// Cell k shows item `m_bound[k]` (none when hidden); the pool only grows with the viewport.
    std::vector<QToolButton*> m_pool;
    std::vector<std::optional<size_t>> m_bound;
    /// What each cell was last styled as: a style sheet is the costly part of binding.
    std::vector<QString> m_styles;
};

} // namespace tovalin
