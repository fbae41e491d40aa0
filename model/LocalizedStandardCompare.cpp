/*
 * Compares names through an ICU collator set up once in the constructor, either pair by pair with
 * `compare` or through byte keys from `sortKey`. If the collator cannot be set up, both fall back
 * to the lower-cased text, so they still agree on an order. Computed keys are cached per object
 * under a mutex, and `forCurrentLocale` shares one object per language tag.
 */
#include "model/LocalizedStandardCompare.h"

#include "app/Environment.h"
#include "model/TextCase.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace tovalin {

void LocalizedStandardCompare::Close::operator()(UCollator* collator) const
{
    ucol_close(collator);
}

LocalizedStandardCompare::LocalizedStandardCompare(std::string_view languageTag)
{
    UErrorCode status = U_ZERO_ERROR;
    std::array<char, ULOC_FULLNAME_CAPACITY> localeID{};
    if (!languageTag.empty()) {
        const std::string tag(languageTag);
        uloc_forLanguageTag(tag.c_str(), localeID.data(), static_cast<int32_t>(localeID.size()), nullptr, &status);
        // A failed conversion may leave part of a name in the buffer; emptying it selects the root
        // collation, as for an empty tag.
        if (U_FAILURE(status))
            localeID[0] = '\0';
        // ICU calls return at once when handed a failed status, so it must be cleared before the
        // collator is opened.
        status = U_ZERO_ERROR;
    }
    std::unique_ptr<UCollator, Close> collator(ucol_open(localeID.data(), &status));
    if (U_FAILURE(status) || !collator)
        return;
    // Secondary strength ignores case but keeps accents apart; numeric collation orders digit
    // runs by value.
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_SUCCESS(status))
        m_collator = std::move(collator);
}

LocalizedStandardCompare::~LocalizedStandardCompare() = default;

int LocalizedStandardCompare::compare(std::string_view a, std::string_view b) const
{
    if (m_collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = ucol_strcollUTF8(m_collator.get(), a.data(), static_cast<int32_t>(a.size()),
            b.data(), static_cast<int32_t>(b.size()), &status);
        // ICU's less, equal and greater are -1, 0 and 1, so the result already has the sign
        // callers expect.
        if (U_SUCCESS(status))
            return result;
    }
    // Without collation data: at least keep the comparison case-insensitive and total.
    return TextCase::lowercased(a).compare(TextCase::lowercased(b));
}

namespace {

// Enough for every name a desktop shows; past it the kept keys start over rather than grow.
constexpr size_t kMostKeptKeys = 4096;

} // namespace

std::string LocalizedStandardCompare::sortKey(std::string_view text) const
{
    const std::string name(text);
    {
        std::lock_guard lock(m_keysMutex);
        if (auto kept = m_keys.find(name); kept != m_keys.end())
            return kept->second;
    }
    // Computed outside the lock so that other threads can fetch kept keys meanwhile. Two threads
    // may both miss the same name; they compute equal keys, and `emplace` keeps the first.
    std::string key = computedSortKey(text);
    std::lock_guard lock(m_keysMutex);
    // Clearing cannot disturb earlier callers, who were given copies of their keys.
    if (m_keys.size() >= kMostKeptKeys)
        m_keys.clear();
    m_keys.emplace(name, key);
    return key;
}

std::string LocalizedStandardCompare::computedSortKey(std::string_view text) const
{
    if (m_collator) {
        const icu::UnicodeString string
            = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        std::string key(64, '\0');
        for (;;) {
            const int32_t length = ucol_getSortKey(m_collator.get(), string.getBuffer(), string.length(),
                reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
            if (length <= 0)
                break;
            // ICU returns the full length needed, terminating zero included, even when the buffer
            // is too small. A key needing 90 bytes fails the first pass at 64, the buffer grows to
            // 90, and the second pass returns 89 bytes.
            if (static_cast<size_t>(length) <= key.size()) {
                key.resize(static_cast<size_t>(length) - 1); // without the terminating zero
                return key;
            }
            key.resize(static_cast<size_t>(length));
        }
    }
    return TextCase::lowercased(text);
}

const LocalizedStandardCompare& LocalizedStandardCompare::forCurrentLocale()
{
    std::string tag;
    if (auto* env = Environment::currentOrNull()) {
        const auto languages = env->system().preferredLanguages();
        if (!languages.empty())
            tag = languages.front();
    }
    // Immutable per language, so sharing them across environments leaks no state.
    static std::mutex mutex;
    // Entries are not removed, and each object sits behind its own pointer, so a returned
    // reference stays valid after the lock is released and while the map grows. `CatalogSort`
    // relies on the same language giving the same address to reuse its last order.
    static std::map<std::string, std::unique_ptr<LocalizedStandardCompare>, std::less<>> byTag;
    std::lock_guard lock(mutex);
    auto& entry = byTag[tag];
    if (!entry)
        entry = std::make_unique<LocalizedStandardCompare>(tag);
    return *entry;
}

} // namespace tovalin
