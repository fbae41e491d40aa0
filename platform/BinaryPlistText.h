#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovalin::platform {

/// What a text holding the character U+0000 reads as once `withNulTextsStandingIn` replaced it:
/// one byte that is no UTF-8, so the text can never pass for one the file held.
constexpr std::string_view kNulTextStandIn = "\xFF";

/// A copy of a binary property list in which every text (a key or a string) holding the
/// character U+0000 is `kNulTextStandIn`, written over the text where it stands; absent when no
/// text holds one. The property-list library asserts on such a key and cuts such a string short,
/// so these bytes must be looked at before the library sees them. Bytes that are not a
/// well-formed binary property list give absent: telling those apart is the library's job.
std::optional<std::string> withNulTextsStandingIn(std::string_view bytes);

} // namespace tovalin::platform
