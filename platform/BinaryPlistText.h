#pragma once

#include <string_view>

namespace tovalin::platform {

/// True when a binary property list holds a text (a key or a string) with the character
/// U+0000. The property-list library asserts on such a key and cuts such a string short, so
/// these bytes must be looked at before the library sees them. Bytes that are not a well-formed
/// binary property list give false: telling those apart is the library's job.
bool binaryPlistHoldsNulInText(std::string_view bytes);

} // namespace tovalin::platform
