#include "preferences/views/TierSegments.h"

#include "platform/qt/AccessibleSelection.h"
#include "preferences/TierChoice.h"
#include "preferences/views/PreferenceText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace tovalin {

namespace {

/// The segments in order: the outer two round their outer corners.
const std::array<QString, 3> kSegmentNames{
    QStringLiteral("TierSegmentLeading"), QStringLiteral("TierSegmentMiddle"), QStringLiteral("TierSegmentTrailing")};

QString segmentStyle(int index)
{
    const QString radius = index == 0 ? QStringLiteral("border-top-left-radius: 5px; border-bottom-left-radius: 5px;")
        : index == 2                  ? QStringLiteral("border-top-right-radius: 5px; border-bottom-right-radius: 5px;")
                                      : QString();
    const QString& name = kSegmentNames[static_cast<size_t>(index)];
    return QStringLiteral("QPushButton#%1 { border: 1px solid rgba(0, 0, 0, 40); background: white; padding: 1px 8px; "
                          "margin-left: -1px; %2 } QPushButton#%1:checked { background: %3; color: white; }")
        .arg(name, radius, PreferenceText::systemColor("controlAccentColor").name());
}

} // namespace

TierSegments::TierSegments(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("TierSegments"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setFont(PreferenceText::textFont(button->font(), PreferenceText::Style::caption));
        button->setObjectName(kSegmentNames[static_cast<size_t>(i)]);
        m_group->addButton(button, i);
        row->addWidget(button);
        m_segments[static_cast<size_t>(i)] = button;
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int) { changed(selectedSegment()); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString TierSegments::styleSheet()
{
    return segmentStyle(0) + QLatin1Char(' ') + segmentStyle(1) + QLatin1Char(' ') + segmentStyle(2);
}

void TierSegments::setActions(std::array<std::function<void()>, 3> actions)
{
    m_actions = std::move(actions);
}

void TierSegments::update(const Texts& texts, ItemCategory tier)
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i]->text() != texts.titles[i])
            PreferenceText::display(*m_segments[i], texts.titles[i]);
    }
    if (accessibleName() != texts.intentLabel)
        setAccessibleName(texts.intentLabel);
    if (accessibleDescription() != texts.intentHelp) {
        setAccessibleDescription(texts.intentHelp);
        setToolTip(texts.intentHelp);
    }
    const int wanted = TierChoice::segmentOf(tier);
    if (selectedSegment() != wanted)
        m_segments[static_cast<size_t>(wanted)]->setChecked(true);
    if (m_announced != wanted) {
        for (size_t i = 0; i < m_segments.size(); ++i)
            qt::AccessibleSelection::set(*m_segments[i], static_cast<int>(i) == wanted);
        m_announced = wanted;
    }
    m_value = texts.titles[static_cast<size_t>(wanted)];
}

int TierSegments::selectedSegment() const
{
    return m_group->checkedId();
}

void TierSegments::changed(int selectedSegment)
{
    if (!TierChoice::categoryOfSegment(selectedSegment))
        return;
    // Copied: the action may publish a change that updates this control.
    const auto action = m_actions[static_cast<size_t>(selectedSegment)];
    if (action)
        action();
}

} // namespace tovalin
