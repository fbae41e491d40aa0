/*
 * Converts a chord to and from the dictionary form it is stored in. Reading checks the shape, the
 * integer types, the ranges and the modifier rule in that order and stops at the first failure, so
 * the casts at the end cannot change a value.
 */
#include "app/HotkeyChord.h"

#include <limits>

namespace tovalin {

platform::PropertyValue HotkeyChord::storedForm() const
{
    return platform::PropertyValue(platform::PropertyValue::Dictionary{
        {"keyCode", platform::PropertyValue(std::int64_t{keyCode})},
        {"modifiers", platform::PropertyValue(static_cast<std::int64_t>(modifiers))},
    });
}

std::optional<HotkeyChord> HotkeyChord::fromStored(const platform::PropertyValue& stored, std::string* problem)
{
    const auto fail = [problem](const char* why) -> std::optional<HotkeyChord> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const auto* dictionary = stored.getIf<platform::PropertyValue::Dictionary>();
    if (!dictionary)
        return fail("not a dictionary");
    const auto keyCode = dictionary->find("keyCode");
    const auto modifiers = dictionary->find("modifiers");
    if (keyCode == dictionary->end() || modifiers == dictionary->end())
        return fail("an entry is missing");
    const auto* code = keyCode->second.getIf<std::int64_t>();
    const auto* flags = modifiers->second.getIf<std::int64_t>();
    if (!code || !flags)
        return fail("an entry is not an integer");
    // Checked before the cast to 16 bits: 65547 would otherwise wrap to 11, a valid but different
    // key.
    if (*code < 0 || *code > std::numeric_limits<std::uint16_t>::max())
        return fail("keyCode out of range");
    // The sign has to be tested first, because -1 as an unsigned value has all bits set and would
    // pass the modifier test below.
    if (*flags < 0)
        return fail("modifiers negative");
    // A bare key registered system-wide would take that key away from every application; a
    // recorded chord always has a modifier.
    if ((static_cast<std::uint64_t>(*flags) & kHotkeyModifierMask) == 0)
        return fail("no modifier");
    return HotkeyChord{static_cast<std::uint16_t>(*code), static_cast<std::uint64_t>(*flags)};
}

} // namespace tovalin
