#pragma once

namespace tovalin::platform {

/// Which of the standard streams the process was started without.
struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

/// Points each closed descriptor of 0–2 at /dev/null (input read-only, the others write-only).
/// A launcher or service manager may start the program with one closed; the next descriptor the
/// program opened would then take its number, and whatever writes to standard error or reads
/// standard input would reach that file or socket instead. Call it before anything opens a
/// descriptor; later calls find the streams open and change nothing. Returns what was closed.
ClosedStandardStreams openClosedStandardStreams();

} // namespace tovalin::platform
