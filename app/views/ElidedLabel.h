#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

#include <utility>
#include <vector>

namespace tovalin {

/// A plain-text label of at most `maxLines` lines whose text, when it needs more room, ends in
/// "…" on its last line rather than being cut mid-glyph. `text()` and the accessible name keep
/// the whole text.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(int maxLines = 1, QWidget* parent = nullptr);

    int maxLines() const { return m_maxLines; }
    /// The lines as drawn at the label's present width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList linesFor(int width) const;
    void limitHeight();

    int m_maxLines;
    /// The lines last broken per width, for the text and font they were broken for: a layout
    /// asks a label's height for the same few widths many times over, and each asking lays out
    /// the text again.
    mutable QString m_brokenText;
    mutable QFont m_brokenFont;
    mutable std::vector<std::pair<int, QStringList>> m_brokenLines;
};

} // namespace tovalin
