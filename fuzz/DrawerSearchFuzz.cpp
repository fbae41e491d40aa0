// Any texts as the shelf's query and an item's name, bundle identifier and title: folding,
// ranking and pinyin initials never crash, an item is found by its own name, bundle identifier
// and title, and by its initials when it has them.

#include "iconshelf/DrawerSearch.h"
#include "iconshelf/MenuBarAccessEntry.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

using namespace tovalin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string query = input.ConsumeRandomLengthString();
    MenuBarAccessEntry entry;
    entry.appName = input.ConsumeRandomLengthString();
    entry.bundleID = input.ConsumeRandomLengthString();
    entry.title = input.ConsumeRandomLengthString();

    if (const auto rank = DrawerSearch::rank(query, entry.appName, entry.bundleID); rank && (*rank < 0 || *rank > 4))
        std::abort();
    entry.matches(query);
    if (!entry.matches(entry.appName) || !entry.matches(entry.bundleID) || !entry.matches(entry.title))
        std::abort();

    if (const auto initials = DrawerSearch::pinyinInitials(entry.appName)) {
        for (const char c : *initials) {
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                std::abort();
        }
        if (initials->empty() || !DrawerSearch::rank(*initials, entry.appName, entry.bundleID))
            std::abort();
    }
    return 0;
}
