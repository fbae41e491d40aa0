/*
 * Draws the update driver's state and passes button presses back to it. The constructor builds
 * every widget once; refresh then sets texts and visibility from the driver's stage, version and
 * progress, on each driver change and after a language change. UpdateStagePolicy decides what a
 * stage offers, so this code holds no stage rules of its own. The width is fixed and the height
 * follows the content, which is what UpdateWindow reads to size itself. The release notes button
 * moves between two rows, depending on the room the other buttons leave.
 */
#include "app/views/UpdateWindowView.h"

#include "app/BundleVersionPolicy.h"
#include "app/DirectUpdateUserDriver.h"
#include "app/DistributionPolicy.h"
#include "app/Environment.h"
#include "app/LocalizationManager.h"
#include "app/UpdateStagePolicy.h"
#include "app/UpdateWindow.h"
#include "app/ViewMakers.h"
#include "app/views/ViewParts.h"
#include "platform/qt/BorderedButtonStyle.h"
#include "platform/qt/BusyIndicator.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/WidgetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tovalin {

using ViewParts::setText;

namespace {

QString text(std::string_view utf8)
{
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString localized(std::string_view key)
{
    return text(LocalizationManager::shared().tr(key));
}

constexpr int kMargin = 24;
constexpr int kButtonRowSpacing = 8;

} // namespace

UpdateWindowView::UpdateWindowView(Environment& env, DirectUpdateUserDriver& driver, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
    , m_driver(driver)
    , m_headingSymbol(new QLabel(this))
    , m_heading(new QLabel(this))
    , m_message(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_busy(new qt::BusyIndicator(this))
    , m_notes(new QPushButton(this))
    , m_action(new QPushButton(this))
    , m_dismiss(new QPushButton(this))
    , m_version(new QLabel(this))
    , m_buttonRow(new QHBoxLayout)
    , m_linkLine(new QHBoxLayout)
{
    setObjectName(QStringLiteral("UpdateWindowView"));
    setFixedWidth(static_cast<int>(UpdateWindow::kWidth));
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0xEC, 0xEC, 0xEC)));

    QFont heading = font();
    heading.setPixelSize(17);
    heading.setBold(true);
    m_heading->setFont(heading);
    // The symbol stands in the heading's colour, a little taller than its capitals.
    qt::SymbolWidgets::show(
        *m_headingSymbol, headingSymbol, heading.pixelSize() + 3, m_heading->palette().color(QPalette::WindowText));
    // The symbol only decorates the heading beside it, so Accessibility gets no name for it.
    m_headingSymbol->setAccessibleName(QString());
    m_message->setWordWrap(true);
    m_progress->setTextVisible(false);
    // The bar takes whole numbers, so refresh scales a progress of 0 to 1 by the same 1000. Change
    // both together.
    m_progress->setRange(0, 1000);
    m_progress->setFixedHeight(10);
    m_notes->setFlat(true);
    m_notes->setCursor(Qt::PointingHandCursor);
    m_notes->setStyleSheet(QStringLiteral("QPushButton { color: #0a64d6; border: none; padding: 0; }"));
    qt::applyBorderedStyle(*m_dismiss);
    m_action->setDefault(true);
    m_action->setStyleSheet(
        QStringLiteral("QPushButton { background: #0a7aff; color: white; border-radius: 5px; padding: 4px 12px; }"
                       "QPushButton:pressed { background: #0861c9; }"));
    QFont caption = font();
    caption.setPixelSize(10);
    m_version->setFont(caption);
    m_version->setStyleSheet(QStringLiteral("color: #808080;"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(16);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    headingRow->addWidget(m_headingSymbol);
    headingRow->addWidget(m_heading, 1);
    column->addLayout(headingRow);
    column->addWidget(m_message);
    column->addWidget(m_progress);
    column->addWidget(m_busy, 0, Qt::AlignLeft);
    // Holds only a stretch until arrangeButtonRow moves the notes button here. Both rows were made
    // without a parent, and addLayout gives them to the column.
    m_linkLine->setSpacing(0);
    m_linkLine->addStretch(1);
    column->addLayout(m_linkLine);
    m_buttonRow->setSpacing(kButtonRowSpacing);
    m_buttonRow->addWidget(m_notes);
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(m_action);
    m_buttonRow->addWidget(m_dismiss);
    column->addLayout(m_buttonRow);
    column->addWidget(m_version);

    connect(m_notes, &QPushButton::clicked, this, [this] { openReleaseNotes(); });
    // One handler serves both texts of the button: download and install make the same call, and
    // the driver acts by its own stage.
    connect(m_action, &QPushButton::clicked, this, [this] { m_driver.chooseInstall(); });
    connect(m_dismiss, &QPushButton::clicked, this, [this] { m_driver.dismiss(); });

    m_subscriptions.push_back(m_driver.changed().connect([this] { refresh(); }));
    // Told before the language changes: redraw on the next turn, with the new texts.
    std::weak_ptr<bool> alive = m_alive;
    m_subscriptions.push_back(LocalizationManager::shared().objectWillChange().connect([this, alive] {
        m_env.mainQueue().async([this, alive] {
            // The view may be destroyed between queuing and running. The weak pointer then no
            // longer locks, and the redraw is skipped without touching the view.
            if (alive.lock())
                refresh();
        });
    }));
    // Fills the widgets for the stage the driver is already in, without waiting for its next
    // change.
    refresh();
}

UpdateWindowView::~UpdateWindowView()
{
    *m_alive = false;
}

void UpdateWindowView::refresh()
{
    const auto stage = m_driver.stage();
    setText(m_heading, localized("update.title"));
    setText(m_message, text(UpdateStagePolicy::message(stage, m_driver.version())));

    // A value shows as a bar; without one, a small spinner says the work goes on.
    const auto progress = m_driver.progress();
    const bool showsProgress = UpdateStagePolicy::showsProgress(stage);
    // Bar and spinner never show together: downloading with a value shows the bar, checking
    // without one shows the spinner, and a stage such as ready shows neither, even if a value is
    // left over.
    m_progress->setVisible(showsProgress && progress.has_value());
    m_busy->setVisible(showsProgress && !progress.has_value());
    // Clamped before scaling, so 0.4567 sets 457 and 1.2 sets 1000, the end of the range.
    if (progress)
        m_progress->setValue(static_cast<int>(std::lround(std::clamp(*progress, 0.0, 1.0) * 1000.0)));

    setText(m_notes, localized("update.notes"));
    const auto action = UpdateStagePolicy::actionButtonKey(stage);
    m_action->setVisible(action.has_value());
    if (action)
        setText(m_action, localized(*action));
    const auto dismiss = UpdateStagePolicy::dismissButtonKey(stage);
    m_dismiss->setVisible(dismiss.has_value());
    if (dismiss)
        setText(m_dismiss, localized(*dismiss));

    // Needs the final texts and visibility of the buttons set above, since both decide the width
    // of the row.
    arrangeButtonRow();

    const auto& system = m_env.system();
    // Reads like "1.4 (210)"; a missing short version leaves its place empty and the build still
    // shows.
    setText(m_version,
        text(BundleVersionPolicy::text(system.bundleInfo(BundleVersionPolicy::shortVersionKey)).value_or(""))
            + QStringLiteral(" (") + text(BundleVersionPolicy::build(system.bundleInfo(BundleVersionPolicy::buildKey)))
            + QStringLiteral(")"));
    // Takes the height of the new content, as a longer message wraps to more lines.
    adjustSize();
}

void UpdateWindowView::arrangeButtonRow()
{
    int needed = m_notes->sizeHint().width();
    // Asks isHidden, not isVisible: before the window is on screen isVisible is false for every
    // child, and the buttons would not be counted.
    for (auto* button : {m_action, m_dismiss})
        if (!button->isHidden())
            needed += kButtonRowSpacing + button->sizeHint().width();
    // The room is 430 - 2 * 24 = 382. Notes of 120 with buttons of 150 and 90 need 120 + 158 + 98
    // = 376 and share the row; with a last button of 100 they need 386, and the notes get their
    // own line.
    const bool apart = needed > static_cast<int>(UpdateWindow::kWidth) - 2 * kMargin;
    QHBoxLayout* home = apart ? m_linkLine : m_buttonRow;
    // Already in the right row: the layouts are left untouched on most refreshes that change
    // nothing here.
    if (home->indexOf(m_notes) >= 0)
        return;
    (apart ? m_buttonRow : m_linkLine)->removeWidget(m_notes);
    // Index 0 stands before the stretch in either row, so the button stays at the left edge.
    home->insertWidget(0, m_notes);
}

void UpdateWindowView::openReleaseNotes()
{
    const auto& localization = LocalizationManager::shared();
    m_env.workspace().openURL(
        DistributionPolicy::localizedURL(DistributionPolicy::releasesURL(), localization.effectiveLanguageCode()));
}

// Has to run before UpdateWindow first builds its window. That window asks for its content only
// once, so a maker installed later would leave it empty.
void UpdateWindowView::install(ViewMakers& makers)
{
    makers.install<DirectUpdateUserDriver>([](DirectUpdateUserDriver& driver) {
        return qt::makeWidgetView<UpdateWindowView>(Environment::current(), driver);
    });
}

} // namespace tovalin
