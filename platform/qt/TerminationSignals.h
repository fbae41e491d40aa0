#pragma once

#include <functional>

namespace tovalin::qt {

/// Turns SIGINT, SIGTERM and SIGHUP into a call on the Qt event loop, so the program stops through its
/// normal terminate path instead of dying inside a signal handler.
void onTerminationSignal(std::function<void()> handler);

} // namespace tovalin::qt
