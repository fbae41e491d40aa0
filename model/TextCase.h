#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// Case and white-space rules for bundle identifiers, application names and window owners.
/// These strings come from other applications, so anything may be in them: invalid UTF-8 is
/// read with replacement characters and never fails. ASCII input takes a fast path.
namespace TextCase {

// True when every byte is 7-bit, so byte-wise rules give the same answer as Unicode ones.
bool isAscii(std::string_view text);

char asciiLower(char c);

/// The standard Unicode lower-case mapping (locale-independent).
std::string lowercased(std::string_view text);
/// Whether the two strings are the same under Unicode case folding.
bool equalIgnoringCase(std::string_view a, std::string_view b);
/// The full Unicode case folding: two strings are equal ignoring case exactly when their
/// foldings are equal, so it serves as a key for case-insensitive lookups.
std::string folded(std::string_view text);
/// Without leading and trailing white space and line breaks.
std::string trimmed(std::string_view text);
/// Number of user-perceived characters (grapheme clusters).
size_t characterCount(std::string_view text);
/// The pieces between `separator`s; empty pieces are dropped ("x..y" gives x and y).
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator);

} // namespace TextCase

} // namespace tovalin
