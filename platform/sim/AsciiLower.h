#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace tovalin::sim {

/// ASCII lower case: how the simulated system compares bundle identifiers and names.
inline std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace tovalin::sim
