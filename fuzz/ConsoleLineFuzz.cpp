// Any lines typed into the headless console over the default simulated desktop: the console and
// the desktop it drives never crash. Each input is one session from the same start, so a finding
// replays from its input alone.

#include "platform/MemoryUserDefaults.h"
#include "platform/sim/DesktopConsole.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <cstdint>
#include <memory>
#include <string_view>

using namespace tovalin;

// A session's world is built and freed for every input. Under the default quarantine of 256 MB
// each input's allocations land on memory not touched for a long while (page faults, cold
// caches): most of the time went there. A freed block still stays poisoned for many inputs.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

// The default desktop parsed once. The document it was read from is kept by the scenario for
// services the desktop does not have; copying it for every session would cost as much again.
const sim::Scenario& scenario()
{
    static const sim::Scenario parsed = [] {
        auto s = sim::defaultScenario();
        s.document = nlohmann::json::object();
        return s;
    }();
    return parsed;
}

// Longer waits are refused by the console.
constexpr double kLongestWait = 600;

struct Session {
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), scenario()};
    sim::DesktopConsole console{desktop, [](std::string_view) {}, [] {}};

    Session()
    {
        console.setMainQueue(loop);
        console.setShortcutRunner([](std::string_view title) { return title == "Show All Icons"; });
        console.start();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session session;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        session.console.handleLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lines;
        // Let what the line started run, including a `wait` it asked for.
        session.loop.advance(1);
    }
    // The lines a `wait` still holds run too: each waits at most the longest wait.
    session.console.endOfInput();
    session.loop.advance(kLongestWait * lines);
    return 0;
}
