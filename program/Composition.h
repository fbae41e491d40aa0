#pragma once

namespace tovalin {

class Environment;

/// The composition root: installs the implementation of every interface that a folder owns for
/// its calls up the build order (README, "Interfaces and their implementations"). The program
/// calls it once before anything starts, and so does every test fixture; nothing installs
/// itself. A test may then put a double in place of one implementation with `env.install`.
void installImplementations(Environment& env);

} // namespace tovalin
