#include "iconshelf/DrawerSearch.h"

#include "model/TextCase.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tovalin {

namespace {

using TextCase::asciiLower;
using TextCase::isAscii;

bool isAsciiAlphanumeric(UChar32 c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The last character that counts as Latin for the initials; anything beyond it that the table
// does not know (another script, a combining mark, a replacement character) ends the attempt.
constexpr UChar32 kLastLatinScalar = 0x02FF;

} // namespace

std::string DrawerSearch::foldUntrimmed(std::string_view text)
{
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    // Case folding first: it can produce combining marks of its own (İ folds to i and a dot),
    // which the decomposition then exposes with the rest.
    icu::UnicodeString string
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    string.foldCase(U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        std::string out;
        string.toUTF8String(out);
        return out;
    }
    const icu::UnicodeString decomposed = nfd->normalize(string, status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            bare.append(c);
        i += U16_LENGTH(c);
    }
    const icu::UnicodeString composed = nfc->normalize(bare, status);
    std::string out;
    (U_SUCCESS(status) ? composed : bare).toUTF8String(out);
    return out;
}

std::string DrawerSearch::fold(std::string_view text)
{
    return TextCase::trimmed(foldUntrimmed(text));
}

const std::map<char32_t, char>& DrawerSearch::pinyinTable()
{
    static const std::map<char32_t, char> table = {
        {U'微', 'w'},
        {U'信', 'x'},
        {U'钉', 'd'},
        {U'网', 'w'},
        {U'易', 'y'},
        {U'飞', 'f'},
        {U'书', 's'},
        {U'搜', 's'},
        {U'狗', 'g'},
        {U'百', 'b'},
        {U'度', 'd'},
        {U'阿', 'a'},
        {U'里', 'l'},
        {U'腾', 't'},
        {U'讯', 'x'},
        {U'音', 'y'},
        {U'乐', 'l'},
        {U'邮', 'y'},
        {U'件', 'j'},
        {U'天', 't'},
        {U'气', 'q'},
        {U'日', 'r'},
        {U'历', 'l'},
        {U'备', 'b'},
        {U'忘', 'w'},
        {U'录', 'l'},
        {U'输', 's'},
        {U'入', 'r'},
        {U'法', 'f'},
        {U'夸', 'k'},
        {U'克', 'k'},
        {U'图', 't'},
        {U'标', 'b'},
    };
    return table;
}

std::optional<std::string> DrawerSearch::pinyinInitials(std::string_view name)
{
    // Walking code points gives the same result as walking user-perceived characters: a
    // character of several code points is never a letter, a digit, a separator or in the table,
    // and every such character but CR LF (which is skipped either way) holds a code point
    // beyond the Latin range, which ends the attempt in both walks.
    const auto& table = pinyinTable();
    std::string initials;
    bool found = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c == ' ' || c == '-' || c == '_')
            continue;
        if (isAsciiAlphanumeric(c)) {
            initials.push_back(asciiLower(static_cast<char>(c)));
            continue;
        }
        if (c >= 0) {
            if (const auto it = table.find(static_cast<char32_t>(c)); it != table.end()) {
                initials.push_back(it->second);
                found = true;
                continue;
            }
        }
        // Malformed bytes (negative) read as a replacement character.
        if (c < 0 || c > kLastLatinScalar)
            return std::nullopt;
    }
    if (!found)
        return std::nullopt;
    return initials;
}

std::vector<std::string> DrawerSearch::foldedPieces(std::string_view query)
{
    std::vector<std::string> pieces;
    const auto* bytes = reinterpret_cast<const uint8_t*>(query.data());
    const auto length = static_cast<int32_t>(query.size());
    int32_t pieceStart = 0;
    auto endPiece = [&](int32_t end) {
        if (end > pieceStart)
            pieces.push_back(
                fold(query.substr(static_cast<size_t>(pieceStart), static_cast<size_t>(end - pieceStart))));
    };
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) {
            endPiece(start);
            pieceStart = offset;
        }
    }
    endPiece(length);
    return pieces;
}

DrawerSearch::Candidate::Candidate(std::string_view name, std::string_view bundleID)
    : m_name(name)
    , m_foldedName(fold(name))
    , m_foldedBundleID(fold(bundleID))
{
}

std::optional<int> DrawerSearch::Candidate::rank(std::string_view foldedQuery) const
{
    if (foldedQuery.empty() || m_foldedName == foldedQuery)
        return 0;
    if (m_foldedName.starts_with(foldedQuery))
        return 1;
    if (m_foldedName.find(foldedQuery) != std::string::npos)
        return 2;
    if (m_foldedBundleID.find(foldedQuery) != std::string::npos)
        return 3;
    if (!m_initials)
        m_initials = pinyinInitials(m_name);
    if (*m_initials && (*m_initials)->find(foldedQuery) != std::string::npos)
        return 4;
    return std::nullopt;
}

std::optional<int> DrawerSearch::rank(std::string_view query, std::string_view name, std::string_view bundleID)
{
    const std::string foldedQuery = fold(query);
    if (foldedQuery.empty())
        return 0;
    return Candidate(name, bundleID).rank(foldedQuery);
}

} // namespace tovalin
