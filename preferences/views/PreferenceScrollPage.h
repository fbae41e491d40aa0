#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tovalin {

/// The frame of a scrolling preferences page (General, Hotkeys, About): a vertical scroll view
/// without scroll indicators filling the page area, its column inset 28 pt left and right, 16 pt
/// at the top and 20 pt at the bottom, its blocks top-leading with `spacing` between them.
class PreferenceScrollPage : public QScrollArea {
public:
    explicit PreferenceScrollPage(int spacing, QWidget* parent = nullptr);

protected:
    /// Adds the next block of the page.
    void addBlock(QWidget* block);
    /// Ends the page with its closing flexible space of at least 16 pt.
    void finishBlocks();

private:
    QVBoxLayout* m_column;
};

} // namespace tovalin
