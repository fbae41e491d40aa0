#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace tovalin {

/// A group of settings on a preferences page: a small upper-case title over a rounded panel.
///
/// The page fills the panel's column (leading-aligned, no spacing of its own; a page that wants
/// spacing or separators sets or adds them) and hands in the title already translated.
class PreferenceSectionCard final : public QWidget {
public:
    explicit PreferenceSectionCard(std::optional<QString> title = std::nullopt, QWidget* parent = nullptr);

    /// Absent: the card is the panel alone, with no gap above it. An empty text still counts as
    /// a title. It is drawn in upper case.
    void setTitle(std::optional<QString> title);
    /// The title line, null while the card has no title.
    QLabel* titleLabel() const;
    /// The panel's column.
    QVBoxLayout& content() { return *m_content; }
    QFrame* panel() const { return m_panel; }

private:
    QLabel* m_title;
    QFrame* m_panel;
    QVBoxLayout* m_content;
};

} // namespace tovalin
