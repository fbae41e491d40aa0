#pragma once

#include <string_view>

namespace tovalin {

/// The program's unified-log subsystem.
inline constexpr std::string_view kLogSubsystem = "com.zellaklabs.tovalin";

/// Diagnostic lines of category "state": decisions and state changes of the shell, the bar and
/// the Icon Shelf controller. Callable from any thread.
namespace Diag {
void log(std::string_view message);
}

/// Diagnostic lines of category "menubar", each starting with "tovalin ". Callable from any
/// thread.
namespace MenuBarLog {
void log(std::string_view message);
}

/// The process log: one plain line "Tovalin: <message>" on standard error, written literally.
namespace ProcessLog {
void log(std::string_view message);
}

} // namespace tovalin
