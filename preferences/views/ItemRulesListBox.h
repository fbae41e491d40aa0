#pragma once

#include "preferences/ItemListingRules.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tovalin {

class ItemRuleRowView;
class ItemRuleRows;

/// The Menu Bar Items list: a rounded box with a scrolling column of rows (each listed
/// application, then the other running applications under their caption), the button that
/// reveals the other running applications, and the empty states.
///
/// The column is as tall as the whole list, but rows exist only for the applications in and near
/// the scrolled-to part (see ItemRuleRows), so a list of thousands builds and scrolls as fast as
/// a short one.
class ItemRulesListBox final : public QFrame {
public:
    struct Actions {
        std::function<void()> toggleOtherRunning;
        std::function<void()> clearSearch;
    };
    explicit ItemRulesListBox(Actions actions, QWidget* parent = nullptr);
    ~ItemRulesListBox() override;

    /// What one rendering shows; `listing` points into `inputs`.
    struct Content {
        const ItemListingRules::Inputs& inputs;
        const ItemListingRules::Listing& listing;
        int selectedFilter = 0;
        bool showOtherRunning = false;
        /// Lower-cased bundle identifier of the highlighted row.
        std::optional<std::string> highlightedBundleID;
    };
    void display(const Content& content);

    /// Scrolls the listed row whose identity (lower-cased bundle identifier) is `identity` to the
    /// middle of the view; nothing when no listed row has it.
    void scrollToRow(const std::string& identity);
    void scrollToTop();

    // For tests and benchmarks.
    /// The rows made, in order (listed rows first, then the other running applications): those
    /// in and near the scrolled-to part of the list.
    std::vector<ItemRuleRowView*> shownRows() const;
    /// How many rows the list holds, made or not.
    size_t listedRowCount() const;
    ItemRuleRowView* rowWithIdentity(const std::string& identity) const;
    /// Null unless the reveal button shows.
    QPushButton* revealButton() const;
    /// Whether the reveal button stands above the rows (no listed row) rather than below them.
    bool revealButtonOnTop() const;
    bool showsEmptyState() const;
    /// The empty state's or the empty-list note's text, the caption over the other running
    /// applications; empty when not shown.
    QString emptyText() const;
    QString emptySymbol() const;
    QPushButton* clearSearchButton() const;
    QString otherRunningCaption() const;
    QScrollArea& scrollArea() const { return *m_scroll; }
    int trailingPadding() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Makes the rows the scrolled-to part of the list shows.
    void bindVisibleRows();
    /// Puts `structure` into the column (when it changed) and shows only `shown` of it.
    void arrange(const std::vector<QWidget*>& structure, const std::vector<QWidget*>& shown);
    void updateTrailingPadding();
    bool shownInList(const QWidget* widget) const;

    Actions m_actions;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QLabel* m_emptyNote;
    QWidget* m_revealSlot;
    QPushButton* m_reveal;
    QLabel* m_otherCaption;
    QWidget* m_emptyState;
    QLabel* m_emptySymbol;
    QString m_emptySymbolName;
    QLabel* m_emptyText;
    QPushButton* m_clearSearch;
    ItemRuleRows* m_listed;
    ItemRuleRows* m_others;
    /// Where each listed application's row stands, by its identity (lower-cased bundle identifier).
    std::unordered_map<std::string, size_t> m_listedIdentities;
    /// What the column holds, in order, and what of it shows.
    std::vector<QWidget*> m_structure;
    std::vector<QWidget*> m_sequence;
};

} // namespace tovalin
