#pragma once

#include "platform/Signal.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace tovalin {

namespace qt {
class SegmentedControl;
}

class Environment;
class ItemRulesListBox;
class ItemSearchField;
class PreferencePageHeader;
class ZonesArrangementPage;

/// The Menu Bar Items page, where the user gives each application its tier: the header, a note
/// on revealed icons, the unplaced-pinned and folding-ineffective banners, and then either the
/// Zones panel or the filter row (tier filter with counts, search field, Refresh), the list and a
/// footer note. It carries out requests from elsewhere to show one application's row.
///
/// It keeps only its view state (the filter, the search, whether the other running applications
/// are revealed, the highlighted row), which starts afresh each time the page is made. It is
/// drawn again whenever the inventory, the ledger, the bar or the string table publishes (on the
/// next main-queue turn, once for many changes) and at once when its own state changes.
class ItemRulesSettingsView final : public QWidget {
public:
    explicit ItemRulesSettingsView(Environment& env, QWidget* parent = nullptr);
    ~ItemRulesSettingsView() override;

    int selectedFilter() const { return m_selectedFilter; }
    const QString& searchText() const { return m_searchText; }
    bool showOtherRunning() const { return m_showOtherRunning; }
    const std::optional<std::string>& highlightedBundleID() const { return m_highlightedBundleID; }

    void setSelectedFilter(int filter);
    void setSearchText(const QString& text);
    /// Highlights the application's row, clears the search, selects All, and on the next turn
    /// scrolls the row to the middle of the list.
    void showFocusedBundle(const std::string& bundleID);
    /// Draws the page now.
    void render();

    // For tests, screenshots and benchmarks.
    PreferencePageHeader& header() const { return *m_header; }
    /// Null while the Zones panel shows.
    ItemRulesListBox* listBox() const;
    qt::SegmentedControl* tierFilter() const;
    ItemSearchField* searchField() const;
    /// Null while the list shows.
    ZonesArrangementPage* zonesPage() const { return m_zones; }
    /// Null while not shown.
    QLabel* revealedNote() const;
    QWidget* unplacedBanner() const;
    QWidget* foldingBanner() const;
    QLabel* footer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The list's hooks for coming on screen.
    void listCameOnScreen();
    void renderSoon();
    void renderList(bool nativeEngineAvailable);
    void showZones(bool shown);
    void consumeFocusRequest();
    void focusOn(const std::string& bundleID);
    void refreshObservedZones();

    Environment& m_env;
    int m_selectedFilter = 0;
    QString m_searchText;
    bool m_showOtherRunning = false;
    std::optional<std::string> m_highlightedBundleID;

    PreferencePageHeader* m_header;
    QLabel* m_revealedNote;
    QWidget* m_unplacedBanner;
    QLabel* m_unplacedText;
    QPushButton* m_unplacedAction;
    QWidget* m_foldingBanner;
    QLabel* m_foldingText;
    QPushButton* m_repairOrder;
    QWidget* m_listPart;
    qt::SegmentedControl* m_filter;
    ItemSearchField* m_search;
    QPushButton* m_refresh;
    ItemRulesListBox* m_list;
    QLabel* m_footer;
    ZonesArrangementPage* m_zones = nullptr;

    bool m_listShown = false;
    bool m_renderPending = false;
    size_t m_lastItemCount = 0;
    std::vector<platform::Subscription> m_subscriptions;
};

} // namespace tovalin
