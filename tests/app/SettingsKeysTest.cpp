// The settings keys: each stored name declared once. That every key the program stores is
// declared, with its kind, is checked on the whole program by the soak.

#include "app/SettingsKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using namespace tovalin;

TEST(SettingsKeys, EachStoredNameHasOneDeclaration)
{
    std::set<std::string_view> names;
    for (const auto& key : SettingsKeys::all) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name << " is declared twice";
        EXPECT_FALSE(key.name.starts_with(SettingsKeys::ownItemPosition.name))
            << key.name << " is also one of the own items' positions";
    }
}

} // namespace
