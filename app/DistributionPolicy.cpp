/*
 * Builds the product's web addresses and holds small text and number rules. The page addresses
 * extend one root, which the build can override, and each is made once on first use. The remaining
 * functions keep no state and depend only on their arguments.
 */
#include "app/DistributionPolicy.h"

#ifndef TOVALIN_WEBSITE_ROOT
#define TOVALIN_WEBSITE_ROOT "https://tovalin.app"
#endif

namespace tovalin {

namespace {

constexpr std::string_view kName = "Tovalin";
constexpr std::string_view kEdition = " Pro";

// The unreserved characters of RFC 3986, tested by range so that the locale has no influence.
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that bytes above 127 index `hex` correctly: 0xE9 splits into 14 and 9
    // and gives "%E9".
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

} // namespace

const std::string& DistributionPolicy::websiteURL()
{
    static const std::string url = TOVALIN_WEBSITE_ROOT;
    return url;
}

const std::string& DistributionPolicy::supportURL()
{
    static const std::string url = websiteURL() + "/support";
    return url;
}

const std::string& DistributionPolicy::privacyURL()
{
    static const std::string url = websiteURL() + "/privacy";
    return url;
}

const std::string& DistributionPolicy::releasesURL()
{
    static const std::string url = websiteURL() + "/releases";
    return url;
}

std::string DistributionPolicy::userFacingText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(kName, pos);
        if (hit == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        const size_t after = hit + kName.size();
        out.append(text.substr(pos, after - pos));
        // At the end of the text `substr` gives a shorter or empty view, which differs from the
        // edition, so the edition is added. "Tovalin and Tovalin Pro" becomes "Tovalin Pro and
        // Tovalin Pro".
        if (text.substr(after, kEdition.size()) != kEdition)
            out.append(kEdition);
        // Resumes right after the name; an edition already there is copied with the next stretch.
        pos = after;
    }
}

int DistributionPolicy::normalizedPreferenceTab(int64_t stored)
{
    switch (stored) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 4;
    default:
        return 0;
    }
}

std::string DistributionPolicy::localizedURL(std::string_view url, std::string_view language)
{
    std::string_view fragment;
    // The fragment is cut off first, because a '?' behind the '#' belongs to it and starts no
    // query. "a/b?x=1#top" with "zh-Hant" becomes "a/b?lang=zh-Hant#top".
    if (const size_t hash = url.find('#'); hash != std::string_view::npos) {
        fragment = url.substr(hash);
        url = url.substr(0, hash);
    }
    if (const size_t question = url.find('?'); question != std::string_view::npos)
        url = url.substr(0, question);
    std::string out(url);
    out.append("?lang=").append(percentEncoded(language)).append(fragment);
    return out;
}

bool DistributionPolicy::includesCandidate(bool nativeAvailable, bool attributed)
{
    return nativeAvailable || attributed;
}

} // namespace tovalin
