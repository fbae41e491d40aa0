// Any lines typed into the headless console over the default simulated desktop: the console and
// the desktop it drives never crash. One desktop serves every input, as one session would.

#include "platform/MemoryUserDefaults.h"
#include "platform/sim/DesktopConsole.h"
#include "platform/sim/SimulatedDesktop.h"
#include "platform/sim/SimulatedSystemInfo.h"
#include "platform/sim/VirtualRunLoop.h"

#include <cstdint>
#include <string_view>

using namespace tovalin;

namespace {

struct Session {
    sim::VirtualRunLoop loop;
    platform::MemoryUserDefaults defaults;
    sim::SimulatedSystemInfo system;
    sim::SimulatedDesktop desktop{sim::DesktopHost::onVirtualLoop(loop, defaults, system), sim::defaultScenario()};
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
    static Session* session = new Session();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const auto end = text.find('\n');
        session->console.handleLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Let what the line started run, including a `wait` it asked for.
        session->loop.advance(1);
    }
    return 0;
}
