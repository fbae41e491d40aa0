/*
 * Decides what stands for a system menu-bar item: a symbol, a label key, a short badge or a name.
 * `symbol` is the core, searching an ordered keyword table in lower-cased text so that the
 * earliest matching row wins. `labelKey` works from the symbol's name, so its comparisons must
 * stay in step with the table. `systemLabelKey` chains these two for an entry, and `displayName`
 * turns the result into text. The functions keep no state between calls.
 */
#include "iconshelf/SystemStatusPresentation.h"

#include "app/LocalizationManager.h"
#include "iconshelf/MenuBarAccessEntry.h"
#include "model/TextCase.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace tovalin {

namespace {

// Keywords are compared as written with text that is already lower case, so an upper-case letter
// here would keep a keyword from matching. Matching is by substring: "inputmethod" is found inside
// "com.apple.inputmethod.x".
constexpr std::string_view kInput[] = {"textinput", "inputmethod"};
constexpr std::string_view kPassword[] = {"password"};
constexpr std::string_view kSpotlight[] = {"spotlight"};
constexpr std::string_view kSiri[] = {"siri"};
constexpr std::string_view kWifi[] = {"wi-fi", "wifi", "无线", "ワイヤレス"};
constexpr std::string_view kBluetooth[] = {"bluetooth", "蓝牙", "藍牙", "ブルートゥース"};
constexpr std::string_view kBattery[]
    = {"battery", "电池", "電池", "batterie", "batería", "bateria", "バッテリー", "배터리"};
constexpr std::string_view kSound[] = {"sound", "volume", "声音", "聲音", "音量", "sonido", "som", "소리"};
constexpr std::string_view kDisplay[] = {"display", "brightness", "显示", "顯示", "亮度", "モニタ", "디스플레이"};
// Spaces are not skipped in matching, so the joined and the spaced spelling are both needed.
constexpr std::string_view kFocus[]
    = {"focus", "donotdisturb", "do not disturb", "勿扰", "勿擾", "集中モード", "집중 모드"};
constexpr std::string_view kNowPlaying[] = {"nowplaying", "now playing", "正在播放", "再生中", "지금 재생"};
constexpr std::string_view kScreenMirroring[]
    = {"screenmirroring", "screen mirroring", "屏幕镜像", "螢幕鏡像", "画面ミラーリング"};
constexpr std::string_view kVpn[] = {"vpn"};
constexpr std::string_view kClock[] = {"clock", "时钟", "時鐘", "時計", "시계"};
constexpr std::string_view kControlCenter[]
    = {"controlcenter", "control center", "控制中心", "コントロールセンター", "제어 센터"};

// Shared by the table's last row and the two late returns in `symbol`, which must agree.
constexpr std::string_view kControlCenterSymbol = "switch.2";

// Lower case in composed form, so a title that arrives decomposed still meets the keywords
// (which are written composed) as the same text.
std::string lowerComposed(std::string_view text)
{
    std::string lower = TextCase::lowercased(text);
    // ASCII text is already composed, so ICU is skipped. The cast matters where `char` is signed:
    // bytes from 0x80 up would be negative and pass as ASCII.
    if (std::all_of(lower.begin(), lower.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return lower;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return lower;
    // An "í" that arrives as "i" plus a combining accent takes three bytes and becomes the
    // two-byte "í", so "batería" is found. If ICU fails, the lower-cased text is used uncomposed.
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    nfc->normalizeUTF8(0, lower, sink, nullptr, status);
    return U_SUCCESS(status) ? composed : lower;
}

bool contains(std::string_view text, std::string_view keyword)
{
    return text.find(keyword) != std::string_view::npos;
}

// The first `count` user-perceived characters; malformed bytes come out as replacement
// characters.
std::string leadingCharacters(std::string_view text, int count)
{
    const icu::UnicodeString string
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the split independent of the user's language.
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    int32_t end = string.length();
    if (U_SUCCESS(status) && it) {
        it->setText(string);
        // Moves `count` boundaries ahead, so an emoji built from several code points counts as one
        // character. Text that is too short gives DONE and is kept whole: "A" with a count of 2
        // stays "A".
        const int32_t boundary = it->next(count);
        if (boundary != icu::BreakIterator::DONE)
            end = boundary;
    } else {
        // Without an iterator this counts code points, which still does not cut a surrogate pair
        // in half.
        end = string.moveIndex32(0, count);
    }
    std::string out;
    string.tempSubString(0, end).toUTF8String(out);
    return out;
}

} // namespace

// Row order settles texts that hit two rows: "Now Playing Volume" gets the speaker, as that row
// comes before the one for now playing. The control centre must stay last, because `symbol` leaves
// out the final row by position.
const std::array<SystemStatusPresentation::SymbolKeywords, 15> SystemStatusPresentation::symbolKeywords = {{
    {"keyboard", kInput},
    {"key.fill", kPassword},
    {"magnifyingglass", kSpotlight},
    {"waveform", kSiri},
    {"wifi", kWifi},
    {"antenna.radiowaves.left.and.right", kBluetooth},
    {"battery.100", kBattery},
    {"speaker.wave.2.fill", kSound},
    {"sun.max.fill", kDisplay},
    {"moon.fill", kFocus},
    {"play.rectangle.fill", kNowPlaying},
    {"rectangle.on.rectangle", kScreenMirroring},
    {"network", kVpn},
    {"clock", kClock},
    {kControlCenterSymbol, kControlCenter},
}};

std::optional<std::string_view> SystemStatusPresentation::symbol(
    std::string_view bundleID, std::string_view title, std::string_view identifier)
{
    // The keywords are ordinary words that other applications' titles may contain, hence this test
    // first.
    if (!isAppleBundleID(bundleID))
        return std::nullopt;
    const std::string bundle = TextCase::lowercased(bundleID);
    const std::string lowerTitle = lowerComposed(title);
    const std::string lowerIdentifier = lowerComposed(identifier);
    // With an identifier the bundle identifier says nothing more specific, so it is not searched.
    const std::string& searched = identifier.empty() ? bundle : lowerIdentifier;
    // The last row is held back because its keyword "controlcenter" occurs in the bundle
    // identifier "com.apple.controlcenter". An item of that bundle with no identifier and the
    // title "Foo" therefore gets no symbol instead of the control centre's.
    const auto mainRows = std::span(symbolKeywords).first(symbolKeywords.size() - 1);
    for (const auto& row : mainRows)
        for (const auto keyword : row.keywords)
            if (contains(searched, keyword) || contains(lowerTitle, keyword))
                return row.symbol;
    // Compared whole, not as a substring: "controlcenteritem" qualifies, while
    // "controlcenteritem2" does not.
    if (std::find(controlCenterIdentifiers.begin(), controlCenterIdentifiers.end(), lowerIdentifier)
        != controlCenterIdentifiers.end())
        return kControlCenterSymbol;
    for (const auto keyword : symbolKeywords.back().keywords)
        if (contains(lowerTitle, keyword))
            return kControlCenterSymbol;
    return std::nullopt;
}

// Symbols without a line here, such as "wifi", get the general key. Renaming one of these four in
// the table alone would silently do the same.
std::string_view SystemStatusPresentation::labelKey(std::string_view symbol)
{
    if (symbol == "keyboard")
        return "iconbar.input";
    if (symbol == "key.fill")
        return "iconbar.passwords";
    if (symbol == "magnifyingglass")
        return "iconbar.spotlight";
    if (symbol == "network")
        return "iconbar.vpn";
    return "iconbar.system";
}

std::string SystemStatusPresentation::badge(
    std::string_view title, std::string_view fallback, std::string_view id, const std::vector<std::string>& unknownIDs)
{
    const std::string trimmed = TextCase::trimmed(title);
    // `trimmed` is a named local because the view passed on points into it. The fallback is used
    // as it comes, untrimmed.
    std::string out = leadingCharacters(trimmed.empty() ? fallback : std::string_view(trimmed), 2);
    // Sorts views, not copies, so the caller's list keeps its order.
    std::vector<std::string_view> sorted(unknownIDs.begin(), unknownIDs.end());
    std::sort(sorted.begin(), sorted.end());
    const auto found = std::find(sorted.begin(), sorted.end(), id);
    // For the title " Foo ", the id "b" and the list {"c", "a", "b"}, the place is 2 and the badge
    // "Fo2". Duplicates take up places: in {"a", "a", "b"}, "b" is 3.
    const auto number = found == sorted.end() ? 1 : (found - sorted.begin()) + 1;
    out += std::to_string(number);
    return out;
}

std::string SystemStatusPresentation::displayName(const MenuBarAccessEntry& entry, const LocalizationManager& strings)
{
    if (entry.isAppleItem() && !entry.title.empty())
        return entry.title;
    // No key means another application's item or a system item without a symbol; both show the
    // application's name.
    const auto key = entry.systemLabelKey();
    if (!key)
        return entry.appName;
    return strings.tr(*key);
}

std::optional<std::string_view> MenuBarAccessEntry::systemLabelKey() const
{
    if (!isAppleItem())
        return std::nullopt;
    const auto found = SystemStatusPresentation::symbol(bundleID, title, accessibilityIdentifier);
    if (!found)
        return std::nullopt;
    // The view points at a string literal, so it stays valid after the entry is gone.
    return SystemStatusPresentation::labelKey(*found);
}

} // namespace tovalin
