#pragma once

#include "platform/Signal.h"

#include <string_view>

namespace tovalin {

namespace platform {
class UserDefaults;
}

/// Whether the first-launch coach has been finished. Read afresh at every decision; once
/// finished it stays finished.
namespace OnboardingStore {
bool isFinished();
void finish();

/// The same flag for a reader that asks five times a second: read once, then again at every write
/// of its key, instead of from the stored defaults at every question. Main thread.
class FinishedWatch {
public:
    explicit FinishedWatch(platform::UserDefaults& defaults);
    FinishedWatch(const FinishedWatch&) = delete;
    FinishedWatch& operator=(const FinishedWatch&) = delete;

    bool isFinished() const { return m_finished; }

private:
    bool m_finished;
    platform::Subscription m_writes;
};
} // namespace OnboardingStore

} // namespace tovalin
