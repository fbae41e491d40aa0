/*
 * Builds the coach's card once and refills it from the coach's current step. Button clicks go to
 * the coach, whose step change comes back through a subscription and triggers `refresh`; a
 * language change takes the same path. Each refresh ends by measuring the card and reporting the
 * height to the coach, so texts must be set before the measure.
 */
#include "guidance/views/FirstLaunchCoachView.h"

#include "app/LocalizationManager.h"
#include "app/ViewMakers.h"
#include "guidance/CoachPanelPlacement.h"
#include "guidance/FirstLaunchCoach.h"
#include "guidance/FirstLaunchCoachSteps.h"
#include "guidance/views/AccentFillButtonStyle.h"
#include "guidance/views/CoachViewParts.h"
#include "platform/qt/WidgetView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovalin {

using namespace CoachViewParts;

namespace {

// The labels are made up front and `refresh` fills only these, so a step with more notes than this
// would not show the rest.
constexpr int kNoteCount = 2;

QLabel* wrappingLabel(QWidget* parent, const QFont& font, const QString& style)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setStyleSheet(style);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Holds the coach by reference, so the coach must outlive the view. The card is made before the
// labels and buttons because it is their parent.
FirstLaunchCoachView::FirstLaunchCoachView(FirstLaunchCoach& coach, QWidget* parent)
    : QWidget(parent)
    , m_coach(coach)
    , m_card(new Card(this))
    , m_title(wrappingLabel(m_card, sized(font(), 13, QFont::Bold), {}))
    , m_body(wrappingLabel(m_card, sized(font(), 13), secondaryStyle()))
    , m_dismiss(new QPushButton(m_card))
    , m_counter(wrappingLabel(m_card, sized(font(), 10), secondaryStyle()))
    , m_primary(new QPushButton(m_card))
{
    setObjectName(QStringLiteral("FirstLaunchCoachView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(static_cast<int>(CoachPanelPlacement::panelWidth));
    setFocusPolicy(Qt::StrongFocus);

    m_title->setAccessibleDescription(QStringLiteral("heading"));
    // The counter sits in the button row, where it should stay on one line, unlike the other
    // labels from `wrappingLabel`.
    m_counter->setWordWrap(false);
    m_dismiss->setFlat(true);
    // Neither button takes the focus, so key presses go to the view itself and reach
    // `keyPressEvent`.
    m_dismiss->setFocusPolicy(Qt::NoFocus);
    m_dismiss->setCursor(Qt::PointingHandCursor);
    m_dismiss->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: rgba(0, 0, 0, 0.55); }"));
    m_primary->setFocusPolicy(Qt::NoFocus);
    AccentFillButtonStyle{true}.apply(*m_primary);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_title);
    column->addWidget(m_body);
    for (int i = 0; i < kNoteCount; ++i) {
        m_notes.push_back(wrappingLabel(m_card, sized(font(), 10), secondaryStyle()));
        column->addWidget(m_notes.back());
    }
    auto* row = new QHBoxLayout;
    row->addWidget(m_dismiss);
    row->addStretch(1);
    row->addWidget(m_counter);
    // The gap and this button have the same stretch, so both take part in the row's spare width;
    // the button can grow because its style was applied with `expands`.
    row->addWidget(m_primary, 1);
    column->addLayout(row);

    // The card is as tall as its content, so the buttons stand 10 pt under the last text on every
    // step; it hangs from the panel's top, and a panel held taller by its minimum height is clear
    // below it.
    auto* host = new QVBoxLayout(this);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_card);
    host->addStretch(1);

    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_coach.finishAndCollapse(); });
    // The click does not redraw anything here; the texts change once the coach announces its new
    // step.
    connect(m_primary, &QPushButton::clicked, this, [this] { m_coach.next(); });

    m_subscriptions.push_back(m_coach.onStepChange([this] { refresh(); }));
    m_subscriptions.push_back(refreshOnLanguageChange(this, [this] { refresh(); }));
    // Comes last because it uses every widget and the filled `m_notes`. It also reports a first
    // height to the coach while the view is still being constructed.
    refresh();
}

FirstLaunchCoachView::~FirstLaunchCoachView() = default;

void FirstLaunchCoachView::refresh()
{
    const auto step = FirstLaunchCoachSteps::content(m_coach.step().get(), m_coach.stepCount(),
        [](std::string_view key) { return LocalizationManager::shared().tr(key); });
    setText(m_title, text(step.title));
    setText(m_body, text(step.body));
    // Runs over the labels, not the step's notes, so leftovers from an earlier step are hidden and
    // emptied: a step with one note shows the first label and clears the second.
    for (size_t i = 0; i < m_notes.size(); ++i) {
        m_notes[i]->setVisible(i < step.notes.size());
        setText(m_notes[i], i < step.notes.size() ? text(step.notes[i]) : QString());
    }
    setText(m_dismiss, localized("coach_dismiss"));
    m_dismiss->setAccessibleDescription(localized("coach_dismiss_hint"));
    setText(m_counter, text(step.counter));
    setText(m_primary, text(step.primaryTitle));
    m_primary->setAccessibleDescription(localized("coach_next_hint"));

    // The panel takes its height from here: the card's padded content at the fixed width.
    m_coach.noteContentHeight(fittingHeight(*this, *m_card, static_cast<int>(CoachPanelPlacement::panelWidth)));
}

void FirstLaunchCoachView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through the button's own click, so the keys and the mouse share one path to `next`.
        // Both the main Return key and the keypad's Enter count; other keys go on to the base
        // class.
        m_primary->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FirstLaunchCoachView::install(ViewMakers& makers)
{
    // Registers a maker for this coach type; a view is built only when one is asked for, with the
    // coach it is given.
    makers.install<FirstLaunchCoach>(
        [](FirstLaunchCoach& coach) { return qt::makeWidgetView<FirstLaunchCoachView>(coach); });
}

} // namespace tovalin
