// Runs the soak for as long as asked, or replays a seed step by step:
//
//   tovalin_soak [--seed N] [--seeds N] [--days D] [--steps N] [--print-steps] [--log FILE]
//                [--classic] [--two-zone on|off] [--screens-and-menus on|off] [--every-moment on|off]
//
// --seed N       the first seed (1); --seeds N runs N seeds from there (1)
// --days D       virtual days per seed (7)
// --steps N      stops after step N (to replay a failure up to its step)
// --print-steps  prints each step as it is taken
// --log FILE     writes the program's whole log over each run to FILE, each seed's after a line
//                "soak seed N"; two revisions that behave alike write the same file
// --classic      the world the fixed seeds were found in: no restarts, no applications coming and
//                going between runs, none with items in two zones
// --two-zone X   whether Weather and Clipboard show a second item in another zone (outside the
//                classic world; the default is kTwoZoneApplicationsJoin)
// --screens-and-menus X  whether displays join, leave and move and the front menus grow or shrink
//                while folded (outside the classic world; the default is kScreenAndMenuChangesJoin)
// --every-moment X  whether every layout of the bar is judged, not only the bar at rest (the
//                default is kEveryMomentJudged); the world is the same either way
// Exits 1 when a seed fails, after printing its report.

#include "tests/soak/SoakRun.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

std::optional<bool> onOrOff(const char* value)
{
    if (std::strcmp(value, "on") == 0)
        return true;
    if (std::strcmp(value, "off") == 0)
        return false;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    tovalin::soak::SoakOptions options;
    options.virtualSeconds = 7 * 24 * 3600;
    uint64_t seeds = 1;
    std::ofstream log;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--print-steps") {
            options.printSteps = true;
        } else if (arg == "--classic") {
            options.classicWorld = true;
        } else if (value && arg == "--two-zone" && onOrOff(value)) {
            options.twoZoneApplications = *onOrOff(value);
            ++i;
        } else if (value && arg == "--screens-and-menus" && onOrOff(value)) {
            options.screenAndMenuChanges = *onOrOff(value);
            ++i;
        } else if (value && arg == "--onboarded" && onOrOff(value)) {
            options.laterStartOnboarded = *onOrOff(value);
            ++i;
        } else if (value && arg == "--every-moment" && onOrOff(value)) {
            options.everyMoment = *onOrOff(value);
            ++i;
        } else if (value && arg == "--seed") {
            options.seed = std::strtoull(value, nullptr, 10);
            ++i;
        } else if (value && arg == "--seeds") {
            seeds = std::strtoull(value, nullptr, 10);
            ++i;
        } else if (value && arg == "--days") {
            options.virtualSeconds = std::strtod(value, nullptr) * 24 * 3600;
            ++i;
        } else if (value && arg == "--log") {
            log.open(value, std::ios::out | std::ios::trunc);
            if (!log) {
                std::cerr << "tovalin_soak: cannot write " << value << "\n";
                return 2;
            }
            options.log = &log;
            ++i;
        } else if (value && arg == "--steps") {
            options.stepLimit = std::atoi(value);
            ++i;
        } else {
            std::cerr
                << "usage: tovalin_soak [--seed N] [--seeds N] [--days D] [--steps N] [--print-steps] [--log FILE]"
                   " [--classic] [--two-zone on|off] [--screens-and-menus on|off] [--onboarded on|off]"
                   " [--every-moment on|off]\n";
            return 2;
        }
    }
    const uint64_t first = options.seed;
    int failures = 0;
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        options.seed = seed;
        if (options.log)
            *options.log << "soak seed " << seed << '\n';
        const auto result = tovalin::soak::runSoak(options);
        std::cout << result.report(seed) << std::endl;
        failures += result.passed ? 0 : 1;
    }
    if (log.is_open()) {
        log.close();
        if (!log) {
            std::cerr << "tovalin_soak: the log could not be written whole\n";
            return 2;
        }
    }
    return failures == 0 ? 0 : 1;
}
