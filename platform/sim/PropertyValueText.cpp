/*
 * Renders a property value as one line of readable text. `propertyValueText` picks the form by the
 * stored type and calls itself for the entries of arrays and dictionaries, while strings and
 * dictionary keys go through `quotedText`.
 */
#include "platform/sim/PropertyValueText.h"

#include <charconv>
#include <cstdio>

namespace tovalin::sim {

using platform::PropertyValue;

namespace {

std::string numberText(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Joins several lambdas into one callable; the using declaration puts their call operators into
// one overload set, from which `std::visit` picks by the stored type.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            // Keeps a string with line breaks on one line of output.
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            // The cast matters where `char` is signed: UTF-8 bytes would be negative there, fall
            // below 0x20 and be escaped. A carriage return becomes \x0d, which fits the buffer
            // with its terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string propertyValueText(const PropertyValue& value)
{
    return std::visit(Overloaded{
                          [](bool b) { return std::string(b ? "true" : "false"); },
                          [](int64_t i) { return std::to_string(i); },
                          [](double d) { return numberText(d); },
                          [](const std::string& s) { return quotedText(s); },
                          [](const platform::Date& d) { return "date " + numberText(d.secondsSince1970); },
                          [](const platform::Data& d) { return std::to_string(d.bytes.size()) + " bytes"; },
                          [](const PropertyValue::Array& array) {
                              // Two integers 1 and 2 give "(1, 2)", and an empty array gives "()".
                              std::string out = "(";
                              for (size_t i = 0; i < array.size(); ++i)
                                  out += (i ? ", " : "") + propertyValueText(array[i]);
                              return out + ")";
                          },
                          [](const PropertyValue::Dictionary& dictionary) {
                              std::string out = "{";
                              for (const auto& [key, entry] : dictionary)
                                  out += " " + quotedText(key) + " = " + propertyValueText(entry) + ";";
                              // The space before the closing brace appears only after entries: {
                              // "a" = 1; } against {}.
                              return out + (dictionary.empty() ? "}" : " }");
                          },
                      },
        value.storage());
}

} // namespace tovalin::sim
