/*
 * Turns a chord into the text shown to the user: the modifier glyphs first, then the key, found by
 * a linear search of a fixed table of letter keys.
 */
#include "app/HotkeyDisplay.h"

#include <array>
#include <cctype>
#include <utility>

namespace tovalin {

namespace {

// Virtual key codes of the ANSI layout's letter keys.
constexpr std::array<std::pair<std::uint16_t, char>, 26> kLetters{{
    {0, 'a'},
    {11, 'b'},
    {8, 'c'},
    {2, 'd'},
    {14, 'e'},
    {3, 'f'},
    {5, 'g'},
    {4, 'h'},
    {34, 'i'},
    {38, 'j'},
    {40, 'k'},
    {37, 'l'},
    {46, 'm'},
    {45, 'n'},
    {31, 'o'},
    {35, 'p'},
    {12, 'q'},
    {15, 'r'},
    {1, 's'},
    {17, 't'},
    {32, 'u'},
    {9, 'v'},
    {13, 'w'},
    {7, 'x'},
    {16, 'y'},
    {6, 'z'},
}};

} // namespace

std::optional<char> HotkeyDisplay::letter(std::uint16_t keyCode)
{
    for (const auto& [code, letter] : kLetters) {
        if (code == keyCode)
            return letter;
    }
    // Absence cannot be signalled by a zero, since key code 0 is itself a letter key, 'a'.
    return std::nullopt;
}

std::string HotkeyDisplay::text(const HotkeyChord& chord)
{
    std::string out = platform::ModifierFlags::glyphText(chord.modifiers);
    // Key code 11 is in the table and gives "B"; 96 is not and gives "#96".
    if (auto key = letter(chord.keyCode))
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*key)));
    else
        out += "#" + std::to_string(chord.keyCode);
    return out;
}

} // namespace tovalin
