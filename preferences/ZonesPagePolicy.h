#pragma once

namespace tovalin {

/// The operating-system gates of the Zones page and its neighbours.
namespace ZonesPagePolicy {

/// From major version 26 the system itself can hide an application's item, so the program
/// points to its settings (the Zones page's button, the About page's third sentence, the
/// context menu's entry).
bool showsHideAppInSettings(int majorVersion);

} // namespace ZonesPagePolicy

} // namespace tovalin
