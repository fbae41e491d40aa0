/*
 * Builds the shelf's panel, keeps it sized and placed under the arrow, and turns keys and clicks
 * into actions. `buildPanel` runs once and the window is then reused, ordered in and out.
 * `resizePanel` takes its measurements from the model and writes the resulting width back to it,
 * so model changes and resizes feed each other until the width settles. The monitors are installed
 * when the shelf opens and removed when it closes; their handlers still check `m_active`, because
 * a global click is handled on a later turn.
 */
#include "iconshelf/MenuBarAccessController.h"

#include "app/Environment.h"
#include "app/ViewMakers.h"
#include "iconshelf/MenuBarAccessPanelLayout.h"
#include "iconshelf/MenuBarAccessPolicy.h"
#include "iconshelf/NativeStatusItemClick.h"
#include "model/StatusItemManager.h"
#include "platform/Input.h"
#include "platform/Screens.h"
#include "platform/StatusBar.h"
#include "platform/StatusBarButton.h"
#include "platform/WindowSystem.h"
#include "statusbar/StatusBarController.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tovalin {

namespace Layout = MenuBarAccessPanelLayout;

namespace {

/// Non-activating and borderless, its content under the whole frame.
constexpr uint64_t kPanelStyle
    = platform::WindowStyleMask::nonactivatingPanel | platform::WindowStyleMask::fullSizeContentView;
/// Moves to the active Space; shows beside full-screen windows.
constexpr uint64_t kPanelCollectionBehavior
    = platform::WindowCollectionBehavior::moveToActiveSpace | platform::WindowCollectionBehavior::fullScreenAuxiliary;

namespace KeyCode {
constexpr uint16_t returnKey = 36;
constexpr uint16_t keypadEnter = 76;
constexpr uint16_t escape = 53;
constexpr uint16_t leftArrow = 123;
constexpr uint16_t rightArrow = 124;
constexpr uint16_t downArrow = 125;
constexpr uint16_t upArrow = 126;
} // namespace KeyCode

constexpr platform::EventMask kMouseDowns = platform::eventMask(platform::EventType::leftMouseDown)
    | platform::eventMask(platform::EventType::rightMouseDown);

std::string asciiLowercased(std::string text)
{
    // `std::tolower` is defined only for `unsigned char` values and EOF; without the cast a byte
    // above 127 could arrive as a negative number.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

void MenuBarAccessController::prepareContent()
{
    if (!m_panel && !m_preparedContent)
        m_preparedContent = ViewMakers::shared().make(*this);
}

void MenuBarAccessController::buildPanel()
{
    const platform::Rect content(0, 0, m_model->viewportWidth(), m_model->panelHeight());
    m_panel = m_env.windowSystem().makePanel(content, kPanelStyle);
    m_panel->setIdentifier("IconShelf");
    // Borderless panels decline the key window; this one takes it so its keys reach the search.
    m_panel->setCanBecomeKey(true);
    m_panel->setCanBecomeMain(false);
    // The controller shares ownership of the window and shows it again, so closing must not free
    // it.
    m_panel->setReleasedWhenClosed(false);
    m_panel->setLevel(platform::WindowLevel::statusBar);
    m_panel->setOpaque(false);
    m_panel->setBackgroundColor("clear");
    m_panel->setHasShadow(true);
    m_panel->setHidesOnDeactivate(false);
    m_panel->setCollectionBehavior(kPanelCollectionBehavior);
    m_panel->setShouldClose([this, token = m_liveness.token()] { return token.alive() && windowShouldClose(); });
    // Taking the prepared view empties the member, so `contentPrepared` turns false; without a
    // prepared view the content is made here.
    auto view = std::exchange(m_preparedContent, nullptr);
    m_panel->setContentView(view ? std::move(view) : ViewMakers::shared().make(*this));
    // The view never sizes the panel: only `resizePanel` does.
    m_panel->setContentSize(platform::Size{m_model->viewportWidth(), m_model->panelHeight()});
    m_pendingMenuObserver
        = StatusItemManager::shared().onOtherRunningItemsChange([this, token = m_liveness.token()](const auto&) {
              m_env.mainQueue().async([this, token] {
                  if (token.alive())
                      resizePanel();
              });
          });
}

void MenuBarAccessController::resizePanel()
{
    if (!m_active || !m_panel)
        return;
    auto& bar = StatusBarController::shared();
    const auto arrow = bar.statusItem();
    const platform::StatusBarButton* button = arrow ? arrow->button() : nullptr;
    const platform::StatusBarWindow* arrowWindow = button ? button->window() : nullptr;
    std::optional<platform::Screen> screen = arrowWindow ? arrowWindow->screen() : std::nullopt;
    // The arrow, its button, its window or that window's screen may be missing. The first listed
    // screen then stands in, and with no screen at all the panel stays as it was.
    if (!screen) {
        const auto screens = m_env.screens().screens();
        if (screens.empty())
            return;
        screen = screens.front();
    }
    const platform::Rect visible = screen->visibleFrame;

    double wanted = Layout::contentWidth(m_model->tierPickerWidth(), m_model->organizeWidth(),
        m_model->searchExpanded(), m_model->pendingMenuInRow(), m_model->filtered().size());
    // An empty strip shows a line of text in its place, which the panel makes room for.
    if (m_model->filtered().empty()) {
        wanted = std::max(wanted,
            Layout::contentWidthWithText(m_model->tierPickerWidth(), m_model->organizeWidth(),
                m_model->searchExpanded(), m_model->emptyTextWidth()));
    }
    const platform::Size size = Layout::contentSize(visible, wanted, m_model->panelHeight());
    // Model changes bring `resizePanel` back through `m_sizeObserver`, so the width is written
    // only when it differs. The follow-up pass then computes the same width, writes nothing and
    // the cycle ends.
    if (m_model->viewportWidth() != size.width)
        m_model->setViewportWidth(size.width);
    m_panel->setContentSize(size);

    const auto arrowRect = arrowWindow ? button->screenRect() : std::nullopt;
    // The anchor is the arrow's right edge: an arrow at x 1200 and 24 wide gives 1224. Without an
    // arrow rectangle it lies 8 inside the visible frame, so a right edge of 1440 gives 1432.
    const double anchor = arrowRect ? arrowRect->maxX() : visible.maxX() - 8;
    // The origin depends on the frame's size, so it is computed only after the new content size is
    // set.
    m_panel->setFrameOrigin(Layout::origin(visible, anchor, m_panel->frame().size));
}

void MenuBarAccessController::orderPanelFront()
{
    if (!m_panel)
        return;
    m_panel->makeKeyAndOrderFront();
}

void MenuBarAccessController::orderPanelOut()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    m_panel->orderOut();
}

// --- Monitors ---------------------------------------------------------------------------------------

void MenuBarAccessController::installMonitors()
{
    auto& input = m_env.input();
    auto token = m_liveness.token();
    // `show` on an open shelf comes here again; monitors that are still active are kept, not added
    // twice.
    if (!m_keyboardMonitor.active())
        m_keyboardMonitor = input.addLocalMonitor(platform::eventMask(platform::EventType::keyDown),
            [this, token](const platform::Event& event) -> std::optional<platform::Event> {
                return token.alive() ? handleKeyDown(event) : event;
            });
    if (!m_localOutsideMonitor.active())
        m_localOutsideMonitor = input.addLocalMonitor(
            kMouseDowns, [this, token](const platform::Event& event) -> std::optional<platform::Event> {
                if (token.alive())
                    handleLocalMouseDown(event);
                return event;
            });
    if (!m_outsideMonitor.active())
        m_outsideMonitor = input.addGlobalMonitor(kMouseDowns, [this, token](const platform::Event& event) {
            // The handler runs on a later main-queue turn, so the event is captured by value and
            // the token is tested then, not when the click arrives.
            m_env.mainQueue().async([this, token, event] {
                if (token.alive())
                    handleGlobalMouseDown(event);
            });
        });
}

void MenuBarAccessController::removeMonitors()
{
    m_outsideMonitor.reset();
    m_keyboardMonitor.reset();
    m_localOutsideMonitor.reset();
}

std::optional<platform::Event> MenuBarAccessController::handleKeyDown(const platform::Event& event)
{
    // The monitor also sees keys meant for the program's other windows; those are passed on
    // untouched. Returning `nullopt` further down consumes the key.
    if (!m_active || !m_panel || event.windowNumber != m_panel->windowNumber())
        return event;
    // Lowercasing lets Command-F work with Shift or Caps Lock too, when the character arrives as
    // "F".
    if ((event.modifierFlags & platform::ModifierFlags::command) && asciiLowercased(event.characters) == "f") {
        m_model->showSearch();
        return std::nullopt;
    }
    auto step = [&](int delta) {
        m_model->setKeyboardSelectionID(
            MenuBarAccessPolicy::nextSelection(m_model->keyboardSelectionID(), m_model->displayedIDs(), delta));
    };
    switch (event.keyCode) {
    case KeyCode::returnKey:
    case KeyCode::keypadEnter:
        activateSelection();
        return std::nullopt;
    case KeyCode::escape:
        // Escape works in two stages: while there is a search to dismiss it does only that, and
        // otherwise it closes the shelf.
        if (!m_model->dismissSearch())
            close();
        return std::nullopt;
    case KeyCode::leftArrow:
    case KeyCode::rightArrow:
        // Without a selection the arrows belong to the search field's caret.
        if (!m_model->keyboardSelectionID())
            return event;
        step(event.keyCode == KeyCode::leftArrow ? -1 : 1);
        return std::nullopt;
    // Unlike Left and Right, these act without a selection too, handing `nextSelection` an empty
    // one; Down steps by 1 and Up by -1.
    case KeyCode::downArrow:
    case KeyCode::upArrow:
        step(event.keyCode == KeyCode::upArrow ? -1 : 1);
        return std::nullopt;
    default:
        return event;
    }
}

bool MenuBarAccessController::ignoresClick(const platform::Event& event) const
{
    // Both times are system uptime: with the shelf opened at 500.0, a click stamped 499.9 or 500.0
    // is ignored and one at 500.2 counts.
    return event.sourceUserData == NativeStatusItemClick::eventMarker || event.timestamp <= m_openedAt;
}

void MenuBarAccessController::handleLocalMouseDown(const platform::Event& event)
{
    if (!m_active || ignoresClick(event))
        return;
    if (m_panel && event.windowNumber == m_panel->windowNumber())
        return;
    const auto arrow = StatusBarController::shared().statusItem();
    const platform::StatusBarButton* button = arrow ? arrow->button() : nullptr;
    const platform::StatusBarWindow* arrowWindow = button ? button->window() : nullptr;
    const std::optional<uint32_t> arrowNumber
        = arrowWindow ? std::optional<uint32_t>(arrowWindow->windowNumber()) : std::nullopt;
    // The arrow's own action decides what a click on it does.
    if (event.windowNumber == arrowNumber)
        return;
    close();
}

void MenuBarAccessController::handleGlobalMouseDown(const platform::Event& event)
{
    if (!m_active || ignoresClick(event))
        return;
    const auto arrow = StatusBarController::shared().statusItem();
    if (const platform::StatusBarButton* button = arrow ? arrow->button() : nullptr) {
        // The arrow is recognised here by the pointer's position, where the local handler compares
        // window numbers. Without a button or a rectangle no click is exempt, and the shelf
        // closes.
        const auto arrowRect = button->screenRect();
        if (arrowRect && arrowRect->contains(m_env.input().mouseLocation()))
            return;
    }
    close();
}

} // namespace tovalin
