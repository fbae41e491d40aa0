#pragma once

namespace tovalin {

class Environment;

/// Installs the maker of every view the program's windows and panels host (app/ViewMakers.h).
/// The running program calls it once; view tests call it on their environment.
void installAppViews(Environment& env);

} // namespace tovalin
