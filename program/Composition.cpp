#include "program/Composition.h"

#include "app/Environment.h"
#include "guidance/ReviewPromptCenter.h"
#include "model/UsageBookkeepingSeam.h"
#include "preferences/PreferencesWindow.h"
#include "statusbar/PreferencesWindowSeam.h"

#include <memory>

namespace tovalin {

void installImplementations(Environment& env)
{
    env.provide<UsageBookkeepingSeam>([](Environment&) { return std::make_shared<ReviewPromptEngagements>(); });
    env.provide<PreferencesWindowSeam>([](Environment& e) { return std::make_shared<PreferencesWindowBuilder>(e); });
}

} // namespace tovalin
