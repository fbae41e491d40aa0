/*
 * Lower-cases, compares, folds, trims, counts and splits UTF-8 text. Apart from splitting, which
 * works on bytes, each operation first looks for bytes outside ASCII: pure ASCII is handled byte
 * by byte, anything else goes through ICU. Both routes must agree, because callers cannot tell
 * which one ran. The functions keep no state.
 */
#include "model/TextCase.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace tovalin {

namespace {

using TextCase::asciiLower;
using TextCase::isAscii;

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Code point at `offset` (advancing it); malformed bytes read as one negative code point each.
UChar32 nextCodePoint(std::string_view text, int32_t& offset)
{
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
    return c;
}

bool isSpaceOrLineBreak(UChar32 c)
{
    // Malformed bytes arrive as negative values and count as content, so trimming keeps them.
    return c >= 0 && u_isUWhiteSpace(c);
}

} // namespace

bool TextCase::isAscii(std::string_view text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char TextCase::asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string TextCase::lowercased(std::string_view text)
{
    // One pass for the usual ASCII text; any other byte hands the whole text to the Unicode rules.
    std::string out(text);
    // Collects the bits of every byte, so one non-ASCII byte is enough to set the top bit: 0x41 |
    // 0xC3 is 0xC3, which is not below 0x80.
    unsigned char bits = 0;
    for (char& c : out) {
        bits |= static_cast<unsigned char>(c);
        c = asciiLower(c);
    }
    if (bits < 0x80)
        return out;
    // toUTF8String appends, so the half-converted bytes must go first.
    out.clear();
    unicode(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool TextCase::equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (isAscii(a) && isAscii(b)) {
        // The size check comes first because std::equal reads as many bytes from b as a has.
        return a.size() == b.size()
            && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
    }
    // Lengths are not compared here, since full folding can change them: "ß" matches "ss".
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

std::string TextCase::folded(std::string_view text)
{
    if (isAscii(text))
        return lowercased(text);
    std::string out;
    unicode(text).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(out);
    return out;
}

std::string TextCase::trimmed(std::string_view text)
{
    if (isAscii(text)) {
        // The ASCII white space and line breaks: tab, line feed, vertical tab, form feed,
        // carriage return and space.
        constexpr std::string_view asciiSpace = "\t\n\v\f\r ";
        const size_t first = text.find_first_not_of(asciiSpace);
        if (first == std::string_view::npos)
            return {};
        // Some non-space byte exists, so the backward search succeeds. For "  ab " first is 2 and
        // the last is 3, giving length 2.
        return std::string(text.substr(first, text.find_last_not_of(asciiSpace) - first + 1));
    }
    int32_t begin = 0;
    const auto size = static_cast<int32_t>(text.size());
    while (begin < size) {
        int32_t next = begin;
        if (!isSpaceOrLineBreak(nextCodePoint(text, next)))
            break;
        begin = next;
    }
    // Walk forward remembering where the last non-space code point ended: simpler than
    // stepping backwards over UTF-8 and safe on malformed input.
    int32_t end = begin;
    // Starts at begin, so text made up only of white space leaves end equal to begin and yields an
    // empty string.
    int32_t offset = begin;
    while (offset < size) {
        const UChar32 c = nextCodePoint(text, offset);
        if (!isSpaceOrLineBreak(c))
            end = offset;
    }
    return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

size_t TextCase::characterCount(std::string_view text)
{
    if (isAscii(text)) {
        // "\r\n" is one character.
        size_t count = text.size();
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i - 1] == '\r' && text[i] == '\n')
                --count;
        return count;
    }
    const icu::UnicodeString string = unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the count falls back to code points, which can exceed the number of
    // grapheme clusters.
    if (U_FAILURE(status) || !it)
        return static_cast<size_t>(string.countChar32());
    it->setText(string);
    size_t count = 0;
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next())
        ++count;
    return count;
}

std::vector<std::string_view> TextCase::splitDroppingEmpty(std::string_view text, char separator)
{
    // The pieces are views into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // A missing separator gives npos, clamped to the text's end; start then passes the size
        // and the loop stops. For "x..y" the ends are 1, 2 and 4, and the empty piece at 2 is
        // skipped.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace tovalin
