#pragma once

#include <cstdint>
#include <string>

namespace tovalin {

/// A Boolean as log lines write it: "true" or "false".
constexpr const char* boolText(bool value)
{
    return value ? "true" : "false";
}

/// Number forms of log lines.
namespace LogNumber {
/// Toward zero, as an integer conversion does; NaN gives 0 and infinities clamp.
int64_t truncated(double value);
/// Half away from zero; NaN gives 0 and infinities clamp.
int64_t rounded(double value);
/// Points and seconds as the log prints whole numbers: the truncated integer ("718").
std::string whole(double value);
/// A double as the log prints it: shortest text that reads back the same, with ".0" on whole
/// numbers ("600.0", "37.5", "1200.25"), exponent form below 1e-4 and from 1e16 ("1e-05",
/// "1e+16"), and "nan", "inf", "-inf".
std::string text(double value);
} // namespace LogNumber

} // namespace tovalin
