#include "preferences/views/ItemRuleRowView.h"

#include "app/LocalizationManager.h"
#include "app/views/ElidedLabel.h"
#include "app/views/PlainText.h"
#include "guidance/PlacementGuideController.h"
#include "platform/qt/AccessibleSelection.h"
#include "platform/qt/SystemLooks.h"
#include "preferences/TierChoice.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace tovalin {

namespace {

constexpr int kIconSize = 22;
constexpr int kIconRadius = 5;
constexpr int kRowSpacing = 12;
constexpr int kDividerInset = 42;
constexpr int kDividerHeight = 1;
constexpr int kFocusBarWidth = 3;

/// Sets only what changed: a list re-shows every row at each rendering.
void setIfChanged(QLabel& label, const QString& text)
{
    if (label.text() != text)
        PreferenceText::display(label, text);
}

QColor primaryAt(double alpha)
{
    QColor color(Qt::black);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

ItemRuleRowView::Texts ItemRuleRowView::Texts::current(bool nativeEngineAvailable)
{
    using PreferenceText::localized;
    Texts texts;
    texts.pinnedBadge = localized("item_pinned");
    texts.outOfPlace = localized("placement_out_of_slot");
    texts.outOfPlaceHelp = localized("placement_fix_help");
    texts.focusedMarker = localized("new_app_notice_focused");
    for (size_t i = 0; i < TierChoice::segmentTitleKeys.size(); ++i)
        texts.picker.titles[i] = localized(TierChoice::segmentTitleKeys[i]);
    texts.picker.intentLabel = localized(TierChoice::accessibilityLabelKey(nativeEngineAvailable));
    texts.picker.intentHelp = localized(TierChoice::helpKey(nativeEngineAvailable));
    return texts;
}

ItemRuleRowView::ItemRuleRowView(QWidget* parent)
    : QWidget(parent)
    , m_name(new ElidedLabel(1, this))
    , m_bundleID(new ElidedLabel(1, this))
    , m_picker(new TierSegments(this))
{
    setObjectName(QStringLiteral("ItemRuleRowView"));
    using namespace PreferenceText;

    m_name->setFont(textFont(font(), Style::body, QFont::Medium));
    // As wide as the name, so the marks follow it; it gives up width first when the row is narrow.
    m_name->setMinimumWidth(1);
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    m_bundleID->setFont(mono);
    m_bundleID->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette secondary = m_bundleID->palette();
    secondary.setColor(QPalette::WindowText, secondaryColor());
    m_bundleID->setPalette(secondary);

    // The name, then its marks (made when first shown).
    m_nameLine = new QHBoxLayout;
    m_nameLine->setSpacing(6);
    m_nameLine->addWidget(m_name);
    m_nameLine->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(m_nameLine);
    texts->addWidget(m_bundleID);

    // The divider under the row is painted in the bottom margin.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4 + kDividerHeight);
    row->setSpacing(kRowSpacing);
    // The icon is painted here; a spacer keeps its room (spacers get no spacing of their own).
    row->addSpacing(kIconSize + kRowSpacing);
    row->addLayout(texts, 1);
    row->addWidget(m_picker, 0, Qt::AlignVCenter);
}

void ItemRuleRowView::display(
    const ItemListingRules::Entry& entry, bool focused, bool nativeEngineAvailable, const Texts& texts)
{
    const auto& item = *entry.item;
    // A record's name and bundle identifier never change.
    if (m_item != entry.item) {
        const auto record = entry.item;
        m_picker->setActions({[record] { TierChoice::choose(*record, ItemCategory::alwaysVisible); },
            [record] { TierChoice::choose(*record, ItemCategory::hidden); },
            [record] { TierChoice::choose(*record, ItemCategory::alwaysHidden); }});
        const QString name = PreferenceText::fromUtf8(item.name());
        setIfChanged(*m_name, name);
        PlainText::setToolTip(*m_name, name);
        m_letter = PlainText::firstGrapheme(name).toUpper();
        update();
        setIfChanged(*m_bundleID, PreferenceText::fromUtf8(item.bundleId()));
        if (accessibleName() != name)
            setAccessibleName(name);
    }
    m_item = entry.item;
    m_tier = entry.tier;
    if (m_focused != focused) {
        m_focused = focused;
        update();
    }
    if (m_announcedFocus != focused) {
        qt::AccessibleSelection::set(*this, focused);
        m_announcedFocus = focused;
    }
    if (focused || m_marker) {
        auto* marker = focusMarker();
        marker->setVisible(focused);
        if (marker->accessibleName() != texts.focusedMarker)
            marker->setAccessibleName(texts.focusedMarker);
    }
    if (item.isPinned() || m_badge) {
        auto* badge = pinnedBadge();
        setIfChanged(*badge, texts.pinnedBadge);
        badge->setVisible(item.isPinned());
    }
    const bool outOfPlace = ItemListingRules::showsOutOfPlaceButton(entry, nativeEngineAvailable);
    if (outOfPlace || m_outOfPlace) {
        auto& button = outOfPlaceMark();
        if (button.text() != texts.outOfPlace)
            PreferenceText::display(button, texts.outOfPlace);
        if (button.toolTip() != texts.outOfPlaceHelp) {
            button.setToolTip(texts.outOfPlaceHelp);
            button.setAccessibleDescription(texts.outOfPlaceHelp);
        }
        button.setVisible(outOfPlace);
    }
    m_picker->update(texts.picker, entry.tier);
}

QLabel* ItemRuleRowView::focusMarker()
{
    if (!m_marker) {
        m_marker = new QLabel(this);
        PreferenceText::showSymbol(*m_marker, PreferenceSymbols::ruleMarker, QColor(Qt::black), 9, QFont::Bold);
        placeMark(*m_marker);
    }
    return m_marker;
}

QLabel* ItemRuleRowView::pinnedBadge()
{
    if (!m_badge) {
        m_badge = new QLabel(this);
        // Its own sheet, made only for pinned rows: a sheet on the list would reach every row.
        m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(255, 149, 0, 51); "
                                              "border-radius: 4px; padding: 1px 4px; }")
                                   .arg(PreferenceText::systemColor("systemOrange").name()));
        m_badge->setFont(PreferenceText::textFont(font(), PreferenceText::Style::caption, QFont::Bold));
        placeMark(*m_badge);
    }
    return m_badge;
}

QPushButton& ItemRuleRowView::outOfPlaceMark()
{
    if (m_outOfPlace)
        return *m_outOfPlace;
    m_outOfPlace = new QPushButton(this);
    // Its own sheet, made only for rows that show the button.
    m_outOfPlace->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 6px; }"));
    m_outOfPlace->setFont(PreferenceText::textFont(font(), PreferenceText::Style::caption));
    placeMark(*m_outOfPlace);
    // Made after the row, it would come last in the window's Tab order: Tab reaches it right
    // before its row's picker.
    for (QWidget* before = m_picker->segment(0)->previousInFocusChain(); before && before != window();
         before = before->previousInFocusChain()) {
        if (before->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(before, m_outOfPlace);
            break;
        }
    }
    connect(m_outOfPlace, &QPushButton::clicked, this, [this] {
        // The tier of the drawing that showed the button.
        if (m_item)
            PlacementGuideController::shared().startApp(m_item->bundleId(), m_item->name(), m_tier);
    });
    return *m_outOfPlace;
}

void ItemRuleRowView::placeMark(QWidget& mark)
{
    // Hidden, in the name line and among the row's children where it would have been made with
    // the row, so the marks' order on screen and for Accessibility stays the same.
    const std::array<QWidget*, 3> marks{m_marker, m_badge, m_outOfPlace};
    const auto at = std::find(marks.begin(), marks.end(), &mark);
    const auto made = [](const QWidget* other) { return other != nullptr; };
    const auto following = std::find_if(std::next(at), marks.end(), made);
    mark.setVisible(false);
    mark.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    mark.stackUnder(following != marks.end() ? *following : static_cast<QWidget*>(m_bundleID));
    // After the name and the marks before it.
    m_nameLine->insertWidget(1 + static_cast<int>(std::count_if(marks.begin(), at, made)), &mark);
}

QPushButton* ItemRuleRowView::outOfPlaceButton() const
{
    return m_outOfPlace && m_outOfPlace->isVisibleTo(this) ? m_outOfPlace : nullptr;
}

void ItemRuleRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rowArea(0, 0, width(), height() - kDividerHeight);
    painter.fillRect(
        QRect(kDividerInset, rowArea.height(), width() - kDividerInset, kDividerHeight), QColor(0, 0, 0, 26));
    if (m_focused) {
        painter.fillRect(rowArea, primaryAt(0.08));
        painter.fillRect(QRect(0, 0, kFocusBarWidth, rowArea.height()), primaryAt(1.0));
    }
    // The icon: the name's first letter on a tile, centred in the row's content height.
    const QRect content = contentsRect().marginsRemoved(layout()->contentsMargins());
    const QRect tile(content.left(), content.top() + (content.height() - kIconSize) / 2, kIconSize, kIconSize);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PreferenceText::systemColor("systemIndigo"));
    painter.drawRoundedRect(QRectF(tile), kIconRadius, kIconRadius);
    QFont letterFont = font();
    letterFont.setBold(true);
    painter.setFont(letterFont);
    painter.setPen(Qt::white);
    painter.drawText(tile, Qt::AlignCenter, m_letter);
}

} // namespace tovalin
