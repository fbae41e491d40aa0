#pragma once

#include "tests/soak/SoakWorld.h"

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tovalin::soak {

using Random = std::mt19937_64;

/// One kind of thing a user or the system does. `act` does it on the world and says what it did,
/// or gives nothing when it cannot be done now (nothing to answer, nothing running).
struct SoakStep {
    std::string kind;
    int weight = 1;
    std::function<std::optional<std::string>(SoakWorld&, Random&)> act;
};

/// Ends the text of a step whose item was not on the bar to take: nothing was done.
inline constexpr const char* kNotSeen = " (not seen)";

/// Every kind of step the soak draws from; with `restarts`, also restarting the machine, with
/// the visiting applications coming and going meanwhile; with `screenAndMenuChanges`, also
/// displays joining, leaving and moving, and the front application's menus growing or shrinking
/// while folded.
const std::vector<SoakStep>& soakSteps(bool restarts = false, bool screenAndMenuChanges = false);

/// A pause between steps: mostly short, now and then long enough for every timer to run out.
double restSeconds(Random& random);

} // namespace tovalin::soak
