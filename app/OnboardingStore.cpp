#include "app/OnboardingStore.h"

#include "app/Environment.h"
#include "platform/UserDefaults.h"

namespace tovalin {

namespace {

bool readFinished(const platform::UserDefaults& defaults)
{
    return defaults.boolValue(OnboardingStore::finishedKey, false);
}

} // namespace

bool OnboardingStore::isFinished()
{
    return readFinished(Environment::current().defaults());
}

void OnboardingStore::finish()
{
    Environment::current().defaults().set(finishedKey, true);
}

OnboardingStore::FinishedWatch::FinishedWatch(platform::UserDefaults& defaults)
    : m_finished(readFinished(defaults))
    , m_writes(defaults.observe(finishedKey, [this, &defaults] { m_finished = readFinished(defaults); }))
{
}

} // namespace tovalin
