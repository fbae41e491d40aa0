#include "app/TextFormat.h"

#include "app/LogNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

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

// The isolates, in UTF-8.
constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopDirectionalIsolate = "\u2069";

/// The UTF-8 length of the bidirectional control or paragraph separator at the start of `text`,
/// with its kind; 0 for anything else.
enum class Control {
    none,
    isolateStart, // U+2066 LRI, U+2067 RLI, U+2068 FSI
    isolateEnd, // U+2069 PDI
    paragraphEnd, // LF, CR, U+001C…U+001E, U+0085, U+2029
};

std::pair<Control, size_t> controlAt(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) == '\n' || byte(0) == '\r' || (byte(0) >= 0x1c && byte(0) <= 0x1e))
        return {Control::paragraphEnd, 1};
    if (text.size() >= 2 && byte(0) == 0xc2 && byte(1) == 0x85)
        return {Control::paragraphEnd, 2};
    if (text.size() >= 3 && byte(0) == 0xe2) {
        if (byte(1) == 0x81 && byte(2) >= 0xa6 && byte(2) <= 0xa8)
            return {Control::isolateStart, 3};
        if (byte(1) == 0x81 && byte(2) == 0xa9)
            return {Control::isolateEnd, 3};
        if (byte(1) == 0x80 && byte(2) == 0xa9)
            return {Control::paragraphEnd, 3};
    }
    return {Control::none, 1};
}

} // namespace

FormatArg FormatArg::isolated(std::string_view text)
{
    // Balanced inside, so the closing mark closes this isolate and nothing else: a stray closing
    // mark is dropped, an isolate the text leaves open is closed. A paragraph break would end
    // the isolate early and start a paragraph of the text's own direction: it reads as a space.
    // Embeddings and overrides need nothing: the closing mark ends those opened inside.
    std::string out(kFirstStrongIsolate);
    out.reserve(text.size() + 2 * kFirstStrongIsolate.size());
    int open = 0;
    for (size_t i = 0; i < text.size();) {
        const auto [control, length] = controlAt(text.substr(i));
        switch (control) {
        case Control::isolateStart:
            ++open;
            out.append(text.substr(i, length));
            break;
        case Control::isolateEnd:
            if (open > 0) {
                --open;
                out.append(text.substr(i, length));
            }
            break;
        case Control::paragraphEnd:
            out.push_back(' ');
            break;
        case Control::none:
            out.append(text.substr(i, length));
            break;
        }
        i += length;
    }
    for (; open > 0; --open)
        out.append(kPopDirectionalIsolate);
    out.append(kPopDirectionalIsolate);
    return FormatArg(out);
}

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
