#include "app/OnboardingStore.h"

#include "app/Environment.h"

namespace tovalin {

bool OnboardingStore::isFinished()
{
    return Environment::current().defaults().boolValue(finishedKey, false);
}

void OnboardingStore::finish()
{
    Environment::current().defaults().set(finishedKey, true);
}

} // namespace tovalin
