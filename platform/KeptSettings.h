#pragma once

#include "platform/BinaryPlistShape.h"
#include "platform/PlistCodec.h"
#include "platform/PropertyValue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin::platform {

/// What the values kept from a file leave free of the writer's bounds (`kBinaryPlistBounds`) for
/// the changes of a run: far more than the program's own settings take, a small part of the bounds.
constexpr uint64_t kRoomForChangesReferences = 1u << 13;
constexpr uint64_t kRoomForChangesBytes = 2u << 20;
/// The bounds the values kept from a file stay within.
constexpr BinaryPlistBounds kKeptSettingsBounds{kBinaryPlistBounds.deepestNesting,
    kBinaryPlistBounds.mostReferences - kRoomForChangesReferences,
    kBinaryPlistBounds.largestExpansion - kRoomForChangesBytes};

/// What the store keeps of the values a settings file holds: each value as a change would store
/// it (`storableForm`), and no more of them than the writer can put back in a file its reader
/// takes, with room to spare for the run's changes. XML carries no references to count, and a
/// binary file may share one value up to the reader's bounds, so a file the reader takes can hold
/// more than the writer may write once anything is added.
struct KeptSettings {
    PropertyValue::Dictionary values;
    /// Texts longer than `kLongestStoredText` left out, and values under such keys.
    size_t overlongLeftOut = 0;
    /// The keys whose whole values were left out so that the rest fits `kKeptSettingsBounds`, in
    /// the order they went, and how the file written with all of them was past those bounds;
    /// how many of them were the program's own.
    std::vector<std::string> pastBoundsLeftOut;
    std::string pastBoundsFault;
    size_t ownLeftOut = 0;
};

/// What the store keeps of `root`. Within the bounds, every key is kept; past them, the keys
/// the program does not use go first, those that weigh most against the bounds first, so another
/// program's data never costs the user's settings; the program's own go, heaviest first, only
/// when none of those is left.
KeptSettings keptSettingsOf(PropertyValue::Dictionary root, const OwnsKey& ownsKey = {});

} // namespace tovalin::platform
