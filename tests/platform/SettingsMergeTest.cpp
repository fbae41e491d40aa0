// Two processes keeping one settings file: each write takes what the other wrote, key by key.

#include "platform/SettingsMerge.h"
#include "app/OnboardingStore.h"
#include "app/SettingsKeys.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tovalin::platform;
namespace fs = std::filesystem;

namespace {

TEST(SettingsMerge, KeysChangedHereWinAndEveryOtherTakesTheFile)
{
    // What this process holds and changed, what the file holds now, and what is written.
    struct Case {
        const char* name;
        std::optional<PropertyValue> here;
        bool changedHere;
        std::optional<PropertyValue> inFile;
        std::optional<PropertyValue> written;
    };
    const PropertyValue ja("ja"), de("de"), en("en");
    const std::vector<Case> cases{
        {"unchanged anywhere", en, false, en, en},
        {"changed here", ja, true, en, ja},
        {"changed there", en, false, de, de},
        {"changed on both sides", ja, true, de, ja},
        {"added here", ja, true, std::nullopt, ja},
        {"added there", std::nullopt, false, de, de},
        {"removed here", std::nullopt, true, en, std::nullopt},
        {"removed there", en, false, std::nullopt, std::nullopt},
        {"removed here, changed there", std::nullopt, true, de, std::nullopt},
        {"changed here, removed there", ja, true, std::nullopt, ja},
        {"removed on both sides", std::nullopt, true, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        PropertyValue::Dictionary here{{"other", 1}}, inFile{{"other", 2}};
        if (c.here)
            here.emplace("key", *c.here);
        if (c.inFile)
            inFile.emplace("key", *c.inFile);
        std::set<std::string, std::less<>> changed;
        if (c.changedHere)
            changed.insert("key");
        const auto merged = mergedSettings(here, inFile, changed);
        const auto it = merged.find("key");
        EXPECT_EQ(it == merged.end() ? std::nullopt : std::optional<PropertyValue>(it->second), c.written) << c.name;
        EXPECT_EQ(merged.at("other"), PropertyValue(2)) << c.name << ": a key unchanged here takes the file's value";
    }
}

class TwoStoresOnOneFile : public ::testing::Test {
protected:
    void SetUp() override { file = dir / "com.example.test.plist"; }

    PlistUserDefaults open()
    {
        return PlistUserDefaults(file, [](const std::string& message) { ADD_FAILURE() << message; });
    }
    PropertyValue::Dictionary inFile() const
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return decodePlist(bytes.str()).value_or(PropertyValue::Dictionary{});
    }

    tovalin::testing::TemporaryFolder folder{"tovalin-shared"};
    const fs::path dir = folder.path();
    fs::path file;
};

TEST_F(TwoStoresOnOneFile, EachWriteKeepsWhatTheOtherWrote)
{
    {
        auto first = open();
        first.set("removed", true);
        first.set("tab", 1);
    }
    // Without a queue each change is written at once, so the writes interleave change by change.
    auto a = open();
    auto b = open();
    a.set("language", "ja");
    b.set("tab", 3);
    EXPECT_EQ(inFile(), (PropertyValue::Dictionary{{"language", "ja"}, {"removed", true}, {"tab", 3}}));
    a.remove("removed");
    b.set("zone", "pinned");
    EXPECT_EQ(inFile(), (PropertyValue::Dictionary{{"language", "ja"}, {"tab", 3}, {"zone", "pinned"}}));
    // What the other wrote reaches each store's values at its next write.
    EXPECT_EQ(b.object("language"), PropertyValue("ja"));
    EXPECT_FALSE(b.object("removed").has_value());
    a.set("language", "de");
    EXPECT_EQ(a.object("tab"), PropertyValue(3));
    EXPECT_EQ(a.object("zone"), PropertyValue("pinned"));
    // A key both changed holds the last write's value.
    b.set("language", "en");
    EXPECT_EQ(inFile(), (PropertyValue::Dictionary{{"language", "en"}, {"tab", 3}, {"zone", "pinned"}}));
}

// A write that takes in what the other wrote tells this store's observers of every key it changed,
// as a change made here does: what follows a setting through them (whether the coach is finished,
// read five times a second) holds its current value, not the one this process last saw.
TEST_F(TwoStoresOnOneFile, ObserversHearEveryKeyAWriteTookFromTheOther)
{
    {
        auto first = open();
        first.set("removed", true);
        first.set("tab", 1);
        first.set("zone", "pinned");
    }
    auto a = open();
    auto b = open();
    const tovalin::OnboardingStore::FinishedWatch coachFinished(b);
    std::map<std::string, int> heard;
    std::vector<Subscription> observations;
    for (const char* key :
        {"removed", "tab", "zone", "language", tovalin::SettingsKeys::onboardingFinished.name.data()})
        observations.push_back(b.observe(key, [&heard, key] { ++heard[key]; }));

    a.set(tovalin::SettingsKeys::onboardingFinished.name, true);
    a.set("tab", 2);
    a.remove("removed");
    EXPECT_FALSE(coachFinished.isFinished()) << "nothing reached b yet";
    b.set("language", "ja");

    EXPECT_TRUE(coachFinished.isFinished());
    EXPECT_EQ(heard,
        (std::map<std::string, int>{{"language", 1}, {"removed", 1}, {"tab", 1},
            {std::string(tovalin::SettingsKeys::onboardingFinished.name), 1}}))
        << "each key the other changed once, b's own change once, an unchanged key never";
    EXPECT_EQ(b.object("tab"), PropertyValue(2));
    EXPECT_FALSE(b.object("removed").has_value());

    // Nothing more changed there: the next write tells no one of it again.
    b.set("language", "de");
    EXPECT_EQ(heard["tab"], 1);
    EXPECT_EQ(heard["language"], 2);
}

} // namespace
