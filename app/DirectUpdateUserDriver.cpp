/*
 * Turns the update framework's callbacks into a stage, a progress value and up to three stored
 * actions: cancel, choice and acknowledgement. A callback that opens a stage sets these first and
 * calls `present` last, so listeners of `changed()` see them already in step. The user's answers
 * go back through `chooseInstall` and `dismiss`, which empty a slot before calling what it held.
 */
#include "app/DirectUpdateUserDriver.h"

#include <algorithm>
#include <utility>

namespace tovalin {

using namespace tovalin::platform;

DirectUpdateUserDriver::DirectUpdateUserDriver(bool showsWindows, std::function<void()> activateApplication)
    : m_showsWindows(showsWindows)
    , m_activateApplication(std::move(activateApplication))
{
}

void DirectUpdateUserDriver::present(Stage stage)
{
    m_stage = stage;
    if (m_showsWindows) {
        m_hasWindow = true;
        m_windowShown = true;
        if (m_activateApplication)
            m_activateApplication();
    }
    // Listeners learn that the window is shown before `frontRequested` asks for it in front; the
    // window may not be built until then.
    m_changed.emit();
    if (m_showsWindows)
        m_frontRequested.emit();
}

void DirectUpdateUserDriver::hideWindow()
{
    if (!m_windowShown)
        return;
    m_windowShown = false;
    m_changed.emit();
}

void DirectUpdateUserDriver::dismiss()
{
    // Taken first: a callback may call back into the driver (the framework then ends the
    // session), and none of them may run twice.
    auto cancel = std::exchange(m_cancelAction, nullptr);
    auto choice = std::exchange(m_choice, nullptr);
    auto acknowledgement = std::exchange(m_acknowledgement, nullptr);
    // Hidden before the callbacks run, so a stage that one of them presents stays visible.
    hideWindow();
    if (cancel)
        cancel();
    if (choice)
        choice(UpdateChoice::dismiss);
    if (acknowledgement)
        acknowledgement();
}

bool DirectUpdateUserDriver::windowShouldClose()
{
    if (UpdateStagePolicy::canClose(m_stage))
        dismiss();
    return false;
}

void DirectUpdateUserDriver::chooseInstall()
{
    // Emptied before the call, so a reply that the framework stores during it is not wiped
    // afterwards, and a second click finds nothing to answer.
    if (auto choice = std::exchange(m_choice, nullptr))
        choice(UpdateChoice::install);
}

void DirectUpdateUserDriver::clearProgress()
{
    setProgress(std::nullopt);
}

void DirectUpdateUserDriver::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    m_changed.emit();
}

void DirectUpdateUserDriver::permissionRequest(std::function<void(UpdatePermissionResponse)> reply)
{
    // Checks stay the user's decision; nothing about the machine is sent.
    reply(UpdatePermissionResponse{false, false});
}

void DirectUpdateUserDriver::userInitiatedCheckStarted(Action cancellation)
{
    m_cancelAction = std::move(cancellation);
    m_progress.reset();
    present(Stage::checking);
}

void DirectUpdateUserDriver::updateFound(const UpdateItem& item, const UserUpdateState& state, Reply reply)
{
    // The check is over; a later `dismiss` must not cancel it.
    m_cancelAction = nullptr;
    if (item.informationOnly) {
        // Nothing to install: decline at once.
        reply(UpdateChoice::dismiss);
        m_progress.reset();
        present(Stage::failed);
        return;
    }
    m_version = item.displayVersion;
    m_choice = std::move(reply);
    m_progress.reset();
    // An update that is already downloaded goes straight to the ready stage, without the offer to
    // download.
    present(state.downloaded ? Stage::ready : Stage::available);
}

void DirectUpdateUserDriver::noUpdateFound(const UpdateError&, Action acknowledgement)
{
    m_cancelAction = nullptr;
    m_acknowledgement = std::move(acknowledgement);
    m_progress.reset();
    present(Stage::current);
}

void DirectUpdateUserDriver::updaterError(const UpdateError&, Action acknowledgement)
{
    m_cancelAction = nullptr;
    // Dropped unanswered: after an error, only the acknowledgement is left for `dismiss` to call.
    m_choice = nullptr;
    m_acknowledgement = std::move(acknowledgement);
    m_progress.reset();
    present(Stage::failed);
}

void DirectUpdateUserDriver::downloadStarted(Action cancellation)
{
    m_cancelAction = std::move(cancellation);
    // Both counters restart, or an earlier download's bytes would count towards this one.
    m_expected = 0;
    m_received = 0;
    m_progress.reset();
    present(Stage::downloading);
}

void DirectUpdateUserDriver::expectedContentLength(std::uint64_t length)
{
    m_expected = length;
}

void DirectUpdateUserDriver::dataReceived(std::uint64_t length)
{
    m_received += length;
    // Without an announced length there is no fraction to show. With 1000 bytes expected, 250
    // received give 0.25; receiving 1200 still gives 1.0.
    if (m_expected != 0)
        setProgress(std::min(static_cast<double>(m_received) / static_cast<double>(m_expected), 1.0));
}

void DirectUpdateUserDriver::extractionStarted()
{
    m_cancelAction = nullptr;
    // A definite zero, not an absent value, so the bar starts empty instead of indeterminate.
    m_progress = 0.0;
    present(Stage::extracting);
}

void DirectUpdateUserDriver::extractionProgress(double fraction)
{
    // The bar takes 0...1; a stray value from the framework must not draw past its ends.
    if (fraction == fraction)
        setProgress(std::clamp(fraction, 0.0, 1.0));
}

void DirectUpdateUserDriver::readyToInstallAndRelaunch(Reply reply)
{
    m_choice = std::move(reply);
    m_progress.reset();
    present(Stage::ready);
}

void DirectUpdateUserDriver::installing(bool, Action)
{
    m_progress.reset();
    present(Stage::installing);
}

void DirectUpdateUserDriver::installedAndRelaunched(bool, Action acknowledgement)
{
    m_acknowledgement = std::move(acknowledgement);
    present(Stage::complete);
}

void DirectUpdateUserDriver::dismissInstallation()
{
    hideWindow();
    // Cleared without being called, unlike in `dismiss`: here the framework itself ends the
    // session and awaits no answer.
    m_choice = nullptr;
    m_cancelAction = nullptr;
    m_acknowledgement = nullptr;
}

void DirectUpdateUserDriver::showUpdateInFocus()
{
    if (!m_hasWindow)
        return;
    // A window hidden earlier comes back with the stage and progress it last had.
    if (!m_windowShown) {
        m_windowShown = true;
        m_changed.emit();
    }
    m_frontRequested.emit();
}

} // namespace tovalin
