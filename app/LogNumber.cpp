/*
 * Turns doubles into integers and text for log lines. `whole` builds on `truncated`, which like
 * `rounded` drops the fraction first and then clamps; `text` formats the double directly.
 */
#include "app/LogNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tovalin {

namespace {

int64_t clampToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9.2233720368547758e18; // 2^63
    // The largest int64_t, 2^63 - 1, has no exact double, so the test is against 2^63 itself;
    // casting a value that large would be undefined.
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

} // namespace

int64_t LogNumber::truncated(double value)
{
    return clampToInteger(std::trunc(value));
}

int64_t LogNumber::rounded(double value)
{
    return clampToInteger(std::round(value));
}

std::string LogNumber::whole(double value)
{
    return std::to_string(truncated(value));
}

std::string LogNumber::text(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Fixed form would need 301 digits for 1e300, far beyond the buffer; zero stays fixed and
    // gives "0.0".
    const bool exponent = magnitude != 0.0 && (magnitude < 1e-4 || magnitude >= 1e16);
    auto result = std::to_chars(
        buffer, buffer + sizeof buffer, value, exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string out(buffer, result.ptr);
    if (!exponent && out.find('.') == std::string::npos)
        out += ".0";
    return out;
}

} // namespace tovalin
