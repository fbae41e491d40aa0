#pragma once

#include <functional>

namespace tovalin::qt {

/// The first thing the program does: from here on SIGINT, SIGTERM and SIGHUP are caught and kept
/// for the terminate path, however early they come, and SIGPIPE is ignored (a write to a closed
/// stream is an error its writer handles, not a death).
void catchTerminationSignals();

/// Turns a caught termination signal, also one caught before this call, into a call of `handler`
/// on the Qt event loop, so the program stops through its normal terminate path instead of dying
/// inside a signal handler.
void onTerminationSignal(std::function<void()> handler);

/// Whether a termination signal has been caught and not yet handed to the handler.
bool terminationSignalPending();

} // namespace tovalin::qt
