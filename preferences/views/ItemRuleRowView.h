#pragma once

#include "preferences/ItemListingRules.h"
#include "preferences/views/TierSegments.h"

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tovalin {

class ElidedLabel;

/// One application of the Menu Bar Items list: its icon, its name with the focus marker, the
/// pinned badge and the out-of-place button (which opens the placement guide for it), its
/// bundle identifier, and the tier picker; under it a divider inset to the text. The list binds
/// a row to another application when it scrolls out of view, so `display` may change the record.
class ItemRuleRowView final : public QWidget {
public:
    /// The texts every row shares, looked up once per rendering.
    struct Texts {
        QString pinnedBadge;
        QString outOfPlace;
        QString outOfPlaceHelp;
        QString focusedMarker;
        TierSegments::Texts picker;
        static Texts current(bool nativeEngineAvailable);
    };

    explicit ItemRuleRowView(QWidget* parent = nullptr);

    /// Shows `entry`; `focused` is the highlighted row.
    void display(const ItemListingRules::Entry& entry, bool focused, bool nativeEngineAvailable, const Texts& texts);

    const MenuBarAppItem::Ptr& item() const { return m_item; }
    bool focused() const { return m_focused; }
    TierSegments& picker() const { return *m_picker; }
    /// The name's first character, drawn on the icon tile.
    const QString& initial() const { return m_letter; }
    /// The name and the bundle identifier, each on one line.
    const ElidedLabel& nameLabel() const { return *m_name; }
    const ElidedLabel& bundleIDLabel() const { return *m_bundleID; }
    /// Null while the button is not shown.
    QPushButton* outOfPlaceButton() const;
    /// Made when first asked for or shown.
    QLabel* focusMarker();
    QLabel* pinnedBadge();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton& outOfPlaceMark();
    void placeMark(QWidget& mark);

    MenuBarAppItem::Ptr m_item;
    ItemCategory m_tier = ItemCategory::hidden;
    bool m_focused = false;
    std::optional<bool> m_announcedFocus;
    /// The icon's letter.
    QString m_letter;
    ElidedLabel* m_name;
    QHBoxLayout* m_nameLine;
    QLabel* m_marker = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_outOfPlace = nullptr;
    ElidedLabel* m_bundleID;
    TierSegments* m_picker;
};

} // namespace tovalin
