/*
 * Reads and sets the stored flag that the first-launch coach is finished. One-off questions go to
 * the current environment's defaults, while a watch answers from its own copy, refreshed through
 * the same read.
 */
#include "app/OnboardingStore.h"

#include "app/Environment.h"
#include "app/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace tovalin {

namespace {

bool readFinished(const platform::UserDefaults& defaults)
{
    return defaults.boolValue(SettingsKeys::onboardingFinished.name, SettingsKeys::onboardingFinished.fallback);
}

} // namespace

bool OnboardingStore::isFinished()
{
    return readFinished(Environment::current().defaults());
}

void OnboardingStore::finish()
{
    Environment::current().defaults().set(SettingsKeys::onboardingFinished.name, true);
}

// The callback keeps `this` and a reference to `defaults`, so both must stay in place while writes
// are reported.
OnboardingStore::FinishedWatch::FinishedWatch(platform::UserDefaults& defaults)
    : m_finished(readFinished(defaults))
    , m_writes(defaults.observe(
          SettingsKeys::onboardingFinished.name, [this, &defaults] { m_finished = readFinished(defaults); }))
{
}

} // namespace tovalin
