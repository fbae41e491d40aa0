// Preloaded into the program by scripts/measure-main-thread-stops: writes down every stretch of
// work the main thread did between two of its waits for events (poll and ppoll, which Qt's event
// dispatchers wait in), with its start and end on the monotonic clock and the main thread's CPU
// time over it. Input that arrives during a stretch is read only at its end, so the longest one
// is the longest the program kept a click waiting, measured from outside the program's own code.
//
//   TOVALIN_STRETCHES_FILE   where the lines go: "start_s end_s cpu_ms" (seconds on CLOCK_MONOTONIC)
//   TOVALIN_STRETCHES_MIN_MS the least CPU or wall time of a stretch written down (default 1)
//
// The first stretch runs from the library's loading to the first wait: the start-up.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int g_output = -1;
double g_leastMilliseconds = 1;
/// The main thread's last return from a wait (or the start), on the monotonic clock and its own CPU clock.
double g_leftWall = 0;
double g_leftCpu = 0;

double secondsOn(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool onMainThread()
{
    return ::syscall(SYS_gettid) == ::getpid();
}

__attribute__((constructor)) void openOutput()
{
    const char* path = std::getenv("TOVALIN_STRETCHES_FILE");
    if (!path || !*path || !onMainThread())
        return;
    if (const char* least = std::getenv("TOVALIN_STRETCHES_MIN_MS"))
        g_leastMilliseconds = std::atof(least);
    g_output = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    g_leftWall = secondsOn(CLOCK_MONOTONIC);
    g_leftCpu = secondsOn(CLOCK_THREAD_CPUTIME_ID);
}

/// Called as the main thread starts to wait: the stretch since it last stopped waiting ends.
void entering()
{
    const double wall = secondsOn(CLOCK_MONOTONIC);
    const double cpuMilliseconds = (secondsOn(CLOCK_THREAD_CPUTIME_ID) - g_leftCpu) * 1e3;
    if (cpuMilliseconds < g_leastMilliseconds && (wall - g_leftWall) * 1e3 < g_leastMilliseconds)
        return;
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%.6f %.6f %.3f\n", g_leftWall, wall, cpuMilliseconds);
    if (length > 0 && ::write(g_output, line, static_cast<size_t>(length)) < 0)
        g_output = -1;
}

void left()
{
    g_leftWall = secondsOn(CLOCK_MONOTONIC);
    g_leftCpu = secondsOn(CLOCK_THREAD_CPUTIME_ID);
}

template <class Real, class... Args> int waitThrough(Real real, Args... args)
{
    const bool timed = g_output >= 0 && onMainThread();
    if (timed)
        entering();
    const int result = real(args...);
    if (timed)
        left();
    return result;
}

} // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    static const auto real = reinterpret_cast<int (*)(pollfd*, nfds_t, int)>(::dlsym(RTLD_NEXT, "poll"));
    return waitThrough(real, fds, count, timeout);
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    static const auto real
        = reinterpret_cast<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>(::dlsym(RTLD_NEXT, "ppoll"));
    return waitThrough(real, fds, count, timeout, mask);
}
