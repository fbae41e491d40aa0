#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovalin {

/// How the Icon Shelf's search compares a query with an application: case- and
/// diacritic-insensitive text matching, and pinyin initials for names written in Chinese.
/// Names and titles come from other applications, so anything may be in them: invalid UTF-8
/// reads as replacement characters and nothing here fails. Pure; safe on any thread.
namespace DrawerSearch {

/// Case and diacritics folded away ("Café" and "CAFE" fold alike), then white space and line
/// breaks trimmed from both ends.
std::string fold(std::string_view text);
/// `fold` without the trimming, for containment tests inside untrimmed texts.
std::string foldUntrimmed(std::string_view text);

/// How well `query` names the application, lower is better: 0 the folded name is the query (or
/// the query is blank), 1 the name begins with it, 2 the name contains it, 3 the bundle
/// identifier contains it, 4 the name's pinyin initials contain it; absent when none holds.
std::optional<int> rank(std::string_view query, std::string_view name, std::string_view bundleID);

/// The name's pinyin initials ("微信" gives "wx", "QQ音乐" "qqyl"). Only the characters of
/// `pinyinTable` are known: any other character beyond the Latin range makes the result absent,
/// and so does a name without any of them ("Chrome").
std::optional<std::string> pinyinInitials(std::string_view name);

/// The query's pieces between white space, each folded; none for a blank query.
std::vector<std::string> foldedPieces(std::string_view query);

/// The Chinese characters the search knows, each with its initial; deliberately small, so that
/// a name with an unknown character is not half-transliterated.
const std::map<char32_t, char>& pinyinTable();

/// One application prepared for `rank` against many queries: its name and bundle identifier
/// are folded once, its initials worked out on first need.
class Candidate {
public:
    Candidate(std::string_view name, std::string_view bundleID);

    /// `rank` for a query that is already folded. `name` must outlive the candidate.
    std::optional<int> rank(std::string_view foldedQuery) const;

private:
    std::string_view m_name;
    std::string m_foldedName;
    std::string m_foldedBundleID;
    mutable std::optional<std::optional<std::string>> m_initials;
};

} // namespace DrawerSearch

} // namespace tovalin
