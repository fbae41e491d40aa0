#pragma once

#include "platform/PropertyValue.h"

#include <string>
#include <string_view>

namespace tovalin::sim {

/// A stored value on one line, as a person reads it: numbers in their shortest form, texts in
/// double quotes with tabs, quotes and control characters escaped, lists in parentheses and
/// dictionaries in braces.
std::string propertyValueText(const platform::PropertyValue& value);
/// A text in double quotes, escaped as above.
std::string quotedText(std::string_view text);

} // namespace tovalin::sim
