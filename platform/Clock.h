#pragma once

namespace tovalin::platform {

/// Wall date and monotonic uptime, in seconds. Worker threads sleep through the clock so a
/// virtual clock can hold them until virtual time passes their wake-up.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 UTC.
    virtual double now() const = 0;
    /// Monotonic seconds since an arbitrary start.
    virtual double uptime() const = 0;
    /// Blocks the calling worker thread for `seconds` of this clock's time.
    virtual void sleep(double seconds) = 0;
    /// The offset of local time from UTC at `date`, in seconds (for calendar days).
    virtual double localOffset(double date) const = 0;
};

} // namespace tovalin::platform
