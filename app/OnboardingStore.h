#pragma once

#include <string_view>

namespace tovalin {

/// Whether the first-launch coach has been finished. Read afresh at every decision; once
/// finished it stays finished.
namespace OnboardingStore {
inline constexpr std::string_view finishedKey = "com.zellaklabs.tovalin.onboarding.v1";
bool isFinished();
void finish();
} // namespace OnboardingStore

} // namespace tovalin
