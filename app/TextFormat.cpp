#include "app/TextFormat.h"

#include "app/LogNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace tovalin {

namespace {

enum class Kind {
    text,
    integer,
    real,
};

/// One placeholder at the start of a "%…" sequence.
struct Placeholder {
    Kind kind;
    int precision; // reals only
    size_t length; // characters from the '%' on
};

// Far beyond any table text; keeps a stray "%.999999999f" from asking for a huge buffer.
constexpr int kMaxPrecision = 17;
constexpr int kDefaultPrecision = 6;

/// Reads the placeholder that starts at `format[0]` (a '%'), or nothing when the sequence is not
/// one `formatText` fills.
std::optional<Placeholder> placeholderAt(std::string_view format)
{
    size_t i = 1;
    std::optional<int> precision;
    if (i < format.size() && format[i] == '.') {
        ++i;
        int value = 0;
        const size_t digitsStart = i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            value = std::min(value * 10 + (format[i] - '0'), 1'000'000);
            ++i;
        }
        if (i == digitsStart)
            return std::nullopt;
        precision = value;
    }
    size_t longs = 0;
    while (longs < 2 && i < format.size() && format[i] == 'l') {
        ++longs;
        ++i;
    }
    if (i >= format.size())
        return std::nullopt;
    const char conversion = format[i];
    ++i;
    switch (conversion) {
    case '@':
        if (precision || longs)
            return std::nullopt;
        return Placeholder{Kind::text, 0, i};
    case 'd':
    case 'i':
    case 'u':
        if (precision)
            return std::nullopt;
        return Placeholder{Kind::integer, 0, i};
    case 'f':
        if (longs)
            return std::nullopt;
        return Placeholder{Kind::real, std::min(precision.value_or(kDefaultPrecision), kMaxPrecision), i};
    default:
        return std::nullopt;
    }
}

void appendFixed(std::string& out, double value, int precision)
{
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // to_chars ignores the locale, so the separator is always a point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec == std::errc())
        out.append(buffer, result.ptr);
    else
        out += LogNumber::text(value);
}

void appendInteger(std::string& out, int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendArgument(std::string& out, const Placeholder& placeholder, const FormatArg& arg)
{
    const auto& value = arg.value();
    if (const auto* text = std::get_if<std::string>(&value)) {
        out += *text;
        return;
    }
    if (const auto* integer = std::get_if<int64_t>(&value)) {
        if (placeholder.kind == Kind::real)
            appendFixed(out, static_cast<double>(*integer), placeholder.precision);
        else
            appendInteger(out, *integer);
        return;
    }
    const double real = std::get<double>(value);
    switch (placeholder.kind) {
    case Kind::real:
        appendFixed(out, real, placeholder.precision);
        break;
    case Kind::integer:
        appendInteger(out, LogNumber::truncated(real));
        break;
    case Kind::text:
        out += LogNumber::text(real);
        break;
    }
}

} // namespace

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    auto next = args.begin();
    size_t pos = 0;
    while (pos < format.size()) {
        const size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        const std::string_view rest = format.substr(percent);
        if (rest.size() >= 2 && rest[1] == '%') {
            out.push_back('%');
            pos = percent + 2;
            continue;
        }
        const auto placeholder = placeholderAt(rest);
        if (!placeholder) {
            out.push_back('%');
            pos = percent + 1;
            continue;
        }
        if (next != args.end())
            appendArgument(out, *placeholder, *next++);
        pos = percent + placeholder->length;
    }
    return out;
}

std::vector<std::string> formatPlaceholders(std::string_view format)
{
    std::vector<std::string> found;
    size_t pos = 0;
    while ((pos = format.find('%', pos)) != std::string_view::npos) {
        const std::string_view rest = format.substr(pos);
        if (rest.size() >= 2 && rest[1] == '%') {
            pos += 2;
            continue;
        }
        if (const auto placeholder = placeholderAt(rest)) {
            found.emplace_back(rest.substr(0, placeholder->length));
            pos += placeholder->length;
        } else {
            ++pos;
        }
    }
    return found;
}

} // namespace tovalin
