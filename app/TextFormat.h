#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovalin {

/// One argument of `formatText`: a text or a number. Its value is only ever printed, never read
/// as a format.
class FormatArg {
public:
    FormatArg(std::string_view text)
        : m_value(std::string(text))
    {
    }
    FormatArg(const std::string& text)
        : m_value(text)
    {
    }
    FormatArg(const char* text)
        : m_value(std::string(text ? text : ""))
    {
    }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T number)
        : m_value(static_cast<int64_t>(number))
    {
    }
    template <std::floating_point T>
    FormatArg(T number)
        : m_value(static_cast<double>(number))
    {
    }

    /// A text from outside the table (an application's or an item's name, a bundle identifier):
    /// printed in Unicode isolates, so that whatever script or direction controls it holds, it
    /// keeps its own direction inside the sentence and leaves the sentence's order alone.
    static FormatArg isolated(std::string_view text);

    using Value = std::variant<std::string, int64_t, double>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

/// Fills the placeholders of a table text: "%@" (a text), "%d" / "%i" / "%u" with an optional
/// "l" or "ll" (an integer), "%f" with an optional precision such as "%.1f" (a number), and
/// "%%" (a percent sign). Arguments are used in order.
///
/// Safe by construction: an argument is printed, never interpreted; a missing argument prints
/// nothing; surplus arguments are ignored; an argument of the other kind is converted (a number
/// in "%@" prints as a number, a text in a number slot prints as the text, a real in "%d" is
/// truncated toward zero); any other "%" sequence, "%n" included, is copied as it stands and
/// takes no argument. Numbers always use a point as decimal separator.
///
/// A text argument made with `FormatArg::isolated` is printed between FIRST STRONG ISOLATE and
/// POP DIRECTIONAL ISOLATE (U+2068 … U+2069): a paragraph then takes its direction from the
/// table text around it (the interface language's), not from a right-to-left name that opens
/// the sentence; embeddings and overrides the name opens end at its close.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);

/// The placeholders `formatText` fills, in order, each as written ("%@", "%d", "%lld", "%.1f").
/// "%%" and sequences it copies literally are not placeholders.
std::vector<std::string> formatPlaceholders(std::string_view format);

} // namespace tovalin
