/*
 * Turns typed key chords into a key code with modifier bits, and such chords back into text.
 * Reading strips leading modifier symbols, splits the rest at separators, takes the parts before
 * the last as modifier words and looks the last one up as a key. Both directions search the same
 * key table and share one prefix for codes outside it, so a change to either shows in what is read
 * and in what is written. Input that is not understood gives an absent result.
 */
#include "platform/sim/KeyChord.h"

#include "platform/Event.h"
#include "platform/sim/AsciiLower.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

namespace tovalin::sim {

namespace Flags = platform::ModifierFlags;

namespace {

// Rows are searched from the top and the first match wins. Code 53 has two rows, so both names can
// be read while a description takes its text from the "escape" row.
struct NamedKey {
    // Has to be lower case, because the typed key is lower-cased before it is compared.
    const char* name;
    uint16_t code;
    const char* characters;
    const char* shown;
};

// ANSI virtual key codes.
constexpr std::array kKeys{
    NamedKey{"a", 0, "a", "A"},
    NamedKey{"s", 1, "s", "S"},
    NamedKey{"d", 2, "d", "D"},
    NamedKey{"f", 3, "f", "F"},
    NamedKey{"h", 4, "h", "H"},
    NamedKey{"g", 5, "g", "G"},
    NamedKey{"z", 6, "z", "Z"},
    NamedKey{"x", 7, "x", "X"},
    NamedKey{"c", 8, "c", "C"},
    NamedKey{"v", 9, "v", "V"},
    NamedKey{"b", 11, "b", "B"},
    NamedKey{"q", 12, "q", "Q"},
    NamedKey{"w", 13, "w", "W"},
    NamedKey{"e", 14, "e", "E"},
    NamedKey{"r", 15, "r", "R"},
    NamedKey{"y", 16, "y", "Y"},
    NamedKey{"t", 17, "t", "T"},
    NamedKey{"1", 18, "1", "1"},
    NamedKey{"2", 19, "2", "2"},
    NamedKey{"3", 20, "3", "3"},
    NamedKey{"4", 21, "4", "4"},
    NamedKey{"6", 22, "6", "6"},
    NamedKey{"5", 23, "5", "5"},
    NamedKey{"=", 24, "=", "="},
    NamedKey{"9", 25, "9", "9"},
    NamedKey{"7", 26, "7", "7"},
    NamedKey{"-", 27, "-", "-"},
    NamedKey{"8", 28, "8", "8"},
    NamedKey{"0", 29, "0", "0"},
    NamedKey{"]", 30, "]", "]"},
    NamedKey{"o", 31, "o", "O"},
    NamedKey{"u", 32, "u", "U"},
    NamedKey{"[", 33, "[", "["},
    NamedKey{"i", 34, "i", "I"},
    NamedKey{"p", 35, "p", "P"},
    NamedKey{"return", 36, "\r", "↩"},
    NamedKey{"l", 37, "l", "L"},
    NamedKey{"j", 38, "j", "J"},
    NamedKey{"'", 39, "'", "'"},
    NamedKey{"k", 40, "k", "K"},
    NamedKey{";", 41, ";", ";"},
    NamedKey{"\\", 42, "\\", "\\"},
    NamedKey{",", 43, ",", ","},
    NamedKey{"/", 44, "/", "/"},
    NamedKey{"n", 45, "n", "N"},
    NamedKey{"m", 46, "m", "M"},
    NamedKey{".", 47, ".", "."},
    NamedKey{"tab", 48, "\t", "⇥"},
    NamedKey{"space", 49, " ", "Space"},
    NamedKey{"`", 50, "`", "`"},
    NamedKey{"delete", 51, "\x7f", "⌫"},
    NamedKey{"escape", 53, "\x1b", "⎋"},
    NamedKey{"esc", 53, "\x1b", "⎋"},
    NamedKey{"enter", 76, "\x03", "⌤"},
    NamedKey{"f5", 96, "", "F5"},
    NamedKey{"f6", 97, "", "F6"},
    NamedKey{"f7", 98, "", "F7"},
    NamedKey{"f3", 99, "", "F3"},
    NamedKey{"f8", 100, "", "F8"},
    NamedKey{"f9", 101, "", "F9"},
    NamedKey{"f11", 103, "", "F11"},
    NamedKey{"f10", 109, "", "F10"},
    NamedKey{"f12", 111, "", "F12"},
    NamedKey{"f4", 118, "", "F4"},
    NamedKey{"f2", 120, "", "F2"},
    NamedKey{"f1", 122, "", "F1"},
    NamedKey{"left", 123, "", "←"},
    NamedKey{"right", 124, "", "→"},
    NamedKey{"down", 125, "", "↓"},
    NamedKey{"up", 126, "", "↑"},
};

// The size is written out and has to follow the list: a larger count would leave a null word at
// the end, which the comparison in `parseKeyChord` would then read.
constexpr std::array<std::pair<const char*, uint64_t>, 11> kModifierNames{{
    {"cmd", Flags::command},
    {"command", Flags::command},
    {"opt", Flags::option},
    {"option", Flags::option},
    {"alt", Flags::option},
    {"shift", Flags::shift},
    {"ctrl", Flags::control},
    {"control", Flags::control},
    {"fn", Flags::function},
    {"caps", Flags::capsLock},
    {"capslock", Flags::capsLock},
}};

constexpr std::string_view kUnnamedKeyPrefix = "key";

/// "key10": a key without a name, by its code.
std::optional<KeyChord> unnamedKey(std::string_view text, KeyChord chord)
{
    // `substr` clamps the length, so text shorter than the prefix simply fails to match.
    if (text.substr(0, kUnnamedKeyPrefix.size()) != kUnnamedKeyPrefix)
        return std::nullopt;
    const auto digits = text.substr(kUnnamedKeyPrefix.size());
    unsigned code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The number must fill the whole rest and fit the 16-bit key code: "key", "key10x" and
    // "key70000" are all refused. Without the range check the cast below would wrap 70000 to 4464.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code > 0xFFFF)
        return std::nullopt;
    // `characters` stays empty here, as the code alone does not tell what the key types.
    chord.keyCode = static_cast<uint16_t>(code);
    return chord;
}

} // namespace

std::optional<KeyChord> parseKeyChord(std::string_view text)
{
    KeyChord chord;
    std::string rest(text);
    // Leading symbols first ("⌥⇧⌘B").
    for (bool found = true; found;) {
        // Passes repeat until one removes nothing, so the symbols may come in any order. This
        // relies on each glyph being non-empty; an empty one would match forever.
        found = false;
        for (const auto& [flag, s] : Flags::glyphs) {
            if (rest.compare(0, s.size(), s) == 0) {
                chord.modifiers |= flag;
                rest.erase(0, s.size());
                found = true;
            }
        }
    }
    // Then words joined by '+' or '-' (a lone "-" or "+" is the key itself).
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // A separator counts only after some text, so "cmd--" gives "cmd" and "-", the minus key
        // with command. Splitting by bytes cannot cut a symbol, since the bytes of a multi-byte
        // UTF-8 character are all 0x80 or above.
        if ((c == '+' || c == '-') && !part.empty()) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    // Reached for empty text and for modifier symbols alone, such as "⌘"; `parts.back()` below
    // needs at least one part.
    if (parts.empty())
        return std::nullopt;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto name = asciiLower(parts[i]);
        bool known = false;
        for (const auto& [word, flag] : kModifierNames) {
            if (name == word) {
                chord.modifiers |= flag;
                known = true;
            }
        }
        // One unknown word refuses the whole chord rather than dropping the modifier and pressing
        // a different key.
        if (!known)
            return std::nullopt;
    }
    // A key by its name ("return") or as `describeKeyChord` shows it ("↩"), so what the
    // console prints it also reads.
    const auto key = asciiLower(parts.back());
    // A capital letter does not add shift: "b" and "B" both give code 11 and the characters "b".
    for (const auto& k : kKeys) {
        if (key == k.name || parts.back() == k.shown) {
            chord.keyCode = k.code;
            chord.characters = k.characters;
            return chord;
        }
    }
    return unnamedKey(parts.back(), chord);
}

std::string describeKeyChord(const KeyChord& chord)
{
    std::string out = Flags::glyphText(chord.modifiers);
    for (const auto& k : kKeys) {
        if (k.code == chord.keyCode) {
            out += k.shown;
            return out;
        }
    }
    // Code 10 has no row and becomes "key10", which `unnamedKey` turns back into 10.
    return out + std::string(kUnnamedKeyPrefix) + std::to_string(chord.keyCode);
}

} // namespace tovalin::sim
