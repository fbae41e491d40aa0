#pragma once

#include "preferences/TierFilterRowLayout.h"

#include <QLayout>

#include <vector>

namespace tovalin {

/// The filter row's Qt layout: places its children (the tier filter, the search field and the
/// Refresh button) by `TierFilterRowLayout` from their size hints, each centred vertically.
class TierFilterRowBox final : public QLayout {
public:
    explicit TierFilterRowBox(double spacing, QWidget* parent = nullptr);
    ~TierFilterRowBox() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<platform::Size> idealSizes() const;

    TierFilterRowLayout m_layout;
    std::vector<QLayoutItem*> m_items;
};

} // namespace tovalin
