/*
 * Carries out one seeded run. It draws the machine from the seed, starts the program in a
 * SoakWorld, then takes random steps and rests until the virtual time or step limit is reached or
 * a check finds something. One Random feeds each choice, so the order of the draws is what makes a
 * seed replay. The local take records a step in the crash note and the history, and fail fills the
 * result. The crash note is a global buffer, because a signal handler can reach nothing local.
 */
#include "tests/soak/SoakRun.h"

#include "calibration/CollapseCalibration.h"
#include "statusbar/StatusBarController.h"
#include "tests/soak/SoakChecks.h"
#include "tests/soak/SoakEveryMoment.h"
#include "tests/soak/SoakSteps.h"
#include "tests/support/TemporaryFolder.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <sstream>
#include <unistd.h>

// Declared weak, so its address is null in a build without a sanitizer; nameCrashes tests that
// before calling it.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace tovalin::soak {

namespace {

constexpr size_t kStepsKept = 12;
/// Rests this long or longer are followed by the checks at rest.
constexpr double kRestBeforeChecks = 20.0;
// The real share of rounds that rest is higher, since a step with nothing to act on turns into a
// rest too.
constexpr double kChanceOfRest = 0.4;
/// The longest a fold search may still probe once a rest ends, the time the apply it ends with is
/// given to be verified, and how often the soak looks whether it has ended.
constexpr double kLongestSearch = 30.0;
constexpr double kAfterSearch = 5.0;
constexpr double kSearchLook = 0.5;

/// The step being taken, for a crash to name: written before each step, read by the handler.
char g_current[512] = "soak: before the first step\n";

void writeCurrent()
{
    // Uses write and strlen rather than a stream, as both may be called from a signal handler
    // while the heap or stdio is in a broken state.
    const ssize_t written = ::write(STDERR_FILENO, g_current, std::strlen(g_current));
    (void)written;
}

void onFatalSignal(int signal)
{
    writeCurrent();
    // With the default action back, the raised signal ends the process as the first one would
    // have, so the parent sees the true cause. Left in place, the handler would only be entered
    // again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void nameCrashes()
{
    // runSoak calls this for each seed, but the handlers hold for the whole process.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(writeCurrent);
}

void noteCurrent(uint64_t seed, int step, const std::string& text)
{
    // Text too long for the buffer is cut, still with its terminator, so the handler's strlen
    // stays in bounds.
    std::snprintf(g_current, sizeof g_current,
        "soak: crashed in seed %llu at step %d (%s); replay with tovalin_soak --seed %llu --steps %d --print-steps\n",
        static_cast<unsigned long long>(seed), step, text.c_str(), static_cast<unsigned long long>(seed), step);
}

/// The program may begin work of its own near a rest's end (a deep expansion folds again after
/// a minute idle): a fold search still probing is let finish and the apply it ends with verified,
/// as a user looking a moment later sees the bar. False when it probes on past its bound.
bool letSearchFinish(SoakWorld& world)
{
    const auto& calibration = StatusBarController::shared().calibration();
    if (!calibration.cliffProbeInFlight())
        return true;
    // At most 30 / 0.5 = 60 looks. A search ending just before the last look still gets its 5 s,
    // so the wait can reach 35 s.
    for (double waited = 0; waited < kLongestSearch; waited += kSearchLook) {
        world.wait(kSearchLook);
        if (!calibration.cliffProbeInFlight()) {
            world.wait(kAfterSearch);
            return true;
        }
    }
    return false;
}

std::string seconds(double value)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << value << " s";
    return s.str();
}

} // namespace

std::string SoakResult::report(uint64_t seed) const
{
    std::ostringstream s;
    if (passed) {
        s << "soak seed " << seed << " (" << start << "): " << steps << " steps over " << seconds(virtualSeconds)
          << " of virtual time";
        return s.str();
    }
    s << "soak seed " << seed << " (" << start << ") failed at step " << failedStep << " (" << failedStepText
      << ") after " << seconds(virtualSeconds) << ": " << finding << "\n"
      << "replay: tovalin_soak --seed " << seed << " --steps " << failedStep << " --print-steps\n"
      << "last steps:\n";
    for (const auto& step : lastSteps)
        s << "  " << step << "\n";
    s << "last log lines:\n";
    for (const auto& line : lastLogLines)
        s << "  " << line << "\n";
    return s.str();
}

SoakResult runSoak(const SoakOptions& options)
{
    nameCrashes();
    // Every draw from here on shifts the ones after it. An extra draw in between, or one left out,
    // gives each seed another run.
    Random random(options.seed);
    // Half the seeds have the framework and a third are first starts, drawn in this order.
    const bool framework = random() % 2 == 1;
    const bool firstStart = random() % 3 == 0;
    const testing::TemporaryFolder folder("tovalin-soak");
    const bool extended = !options.classicWorld;
    SoakWorld world(soakScenario(firstStart, framework, extended && options.twoZoneApplications,
                        extended && options.laterStartOnboarded),
        folder.path() / "com.zellaklabs.tovalin.plist",
        extended ? folder.path() / "kept-item-positions.plist" : std::filesystem::path());
    // Set before the program starts, so the start-up lines are copied as well.
    world.log.copyTo(options.log);

    SoakResult result;
    std::deque<std::string> lastSteps;
    // Only records. It does not leave the loop: callers break, or the loop's test of result.passed
    // ends it. The log lines are taken here, before anything more is logged.
    const auto fail = [&](int step, const std::string& text, std::string finding) {
        result.passed = false;
        result.failedStep = step;
        result.failedStepText = text;
        result.finding = std::move(finding);
        result.lastSteps.assign(lastSteps.begin(), lastSteps.end());
        result.lastLogLines = world.log.recent();
    };
    const auto take = [&](int step, const std::string& text) {
        noteCurrent(options.seed, step, text);
        lastSteps.push_back(std::to_string(step) + " @" + seconds(world.loop.uptime()) + " " + text);
        if (lastSteps.size() > kStepsKept)
            lastSteps.pop_front();
        if (options.printSteps)
            std::cerr << "soak step " << step << " @" << seconds(world.loop.uptime()) << ": " << text << std::endl;
    };

    const std::string start = std::string(firstStart ? "first start" : "later start")
        + (framework ? " with the menu-bar framework" : " with separators");
    result.start = start;
    std::optional<EveryMomentCheck> everyMoment;
    // Built before the start so start-up layouts are judged, and built in place because its judge
    // holds a pointer to the check itself.
    if (options.everyMoment)
        everyMoment.emplace(world, firstStart);
    const auto movingBar = [&]() -> Finding { return everyMoment ? everyMoment->takeFinding() : std::nullopt; };
    take(0, start);
    world.start();
    // Taken after the start, so start-up time does not count towards virtualSeconds.
    const double begin = world.loop.uptime();
    if (auto finding = movingBar())
        fail(0, start, *finding);
    else if (auto hung = checkNothingHung(world))
        fail(0, start, *hung);

    const auto& steps = soakSteps(extended, extended && options.screenAndMenuChanges);
    std::vector<int> weights;
    for (const auto& step : steps)
        weights.push_back(step.weight);
    // A kind's chance is its weight over the sum: "launch" has 6 of 82 when all kinds are in,
    // about 7%.
    std::discrete_distribution<size_t> pickStep(weights.begin(), weights.end());

    int n = 0;
    // Time is looked at only between rounds, so the last rest or sleep may carry the run past
    // virtualSeconds.
    while (result.passed && world.loop.uptime() - begin < options.virtualSeconds
        && (!options.stepLimit || n < *options.stepLimit)) {
        ++n;
        std::optional<std::string> text;
        // Rest, kind and pause are all drawn each round, used or not, so a step with nothing to do
        // already has its pause.
        const bool rest = std::bernoulli_distribution(kChanceOfRest)(random);
        const auto& step = steps[pickStep(random)];
        const double pause = restSeconds(random);
        try {
            if (!rest) {
                // What a step does is only known once it is taken; the crash note names its kind.
                noteCurrent(options.seed, n, step.kind);
                text = step.act(world, random);
            }
            if (!text)
                text = "rest " + seconds(pause);
            take(n, *text);
            world.loop.runUntilIdle();
            world.desktop.settle();
            if (auto finding = movingBar()) {
                fail(n, *text, *finding);
                break;
            }
            if (auto finding = checkNothingHung(world)) {
                fail(n, *text, *finding);
                break;
            }
            // Reads the step's text: only a drag that took place passes true, so the wording in
            // SoakSteps.cpp matters here.
            noteZonesSeenWhole(world, std::nullopt, text->starts_with("command-drag ") && !text->ends_with(kNotSeen));
            if (rest || text->rfind("rest ", 0) == 0) {
                // Log lines are counted only after this first part of the rest. A pause no longer
                // than kRestMayStillBeBusy leaves a second wait of zero.
                const double busy = std::min(pause, kRestMayStillBeBusy);
                world.wait(busy);
                const uint64_t linesBefore = world.log.count();
                world.wait(pause - busy);
                if (auto finding = movingBar()) {
                    fail(n, *text, *finding);
                    break;
                }
                if (auto finding = checkNothingHung(world)) {
                    fail(n, *text, *finding);
                    break;
                }
                // The bar held still the whole rest: what it shows is what the program could read.
                noteZonesSeenWhole(world, pause, false);
                if (pause >= kRestBeforeChecks && !world.desktop.openForeignMenu()) {
                    if (!letSearchFinish(world))
                        fail(n, *text, "a fold search still probes " + seconds(kLongestSearch) + " after the rest");
                    else if (auto moving = movingBar())
                        fail(n, *text, *moving);
                    else if (auto finding = checkAtRest(world, world.log.count() - linesBefore, pause))
                        fail(n, *text, *finding);
                }
            }
        } catch (const std::exception& error) {
            // When the step itself threw, there is no text yet and its kind stands in.
            fail(n, text.value_or(step.kind), std::string("exception: ") + error.what());
        }
    }
    result.steps = n;
    result.virtualSeconds = world.loop.uptime() - begin;
    if (result.passed) {
        take(n + 1, "terminate");
        world.terminate();
        if (auto finding = checkAfterTerminate(world))
            fail(n + 1, "terminate", *finding);
    }
    // Objects of this run are still to be destroyed, and a crash there should not be blamed on the
    // last step.
    std::snprintf(g_current, sizeof g_current, "soak: crashed after the run\n");
    return result;
}

} // namespace tovalin::soak
