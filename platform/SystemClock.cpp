/*
 * Reads the wall clock and a steady clock as fractional seconds, sleeps, and finds the local
 * zone's UTC offset.
 */
#include "platform/SystemClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tovalin::platform {

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::uptime() const
{
    using namespace std::chrono;
    // Setting the system time does not move this clock, so intervals belong here.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double SystemClock::localOffset(double date) const
{
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm local{};
    ::localtime_r(&t, &local);
    // Seconds east of UTC: 7200 at UTC+2.
    return static_cast<double>(local.tm_gmtoff);
}

} // namespace tovalin::platform
