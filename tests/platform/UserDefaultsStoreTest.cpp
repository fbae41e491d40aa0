#include "platform/AtomicFile.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/PlistUserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tovalin::platform;
namespace fs = std::filesystem;

namespace {

class UserDefaultsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path()
            / ("tovalin-defaults-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "com.example.test.plist";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    PlistUserDefaults open()
    {
        return PlistUserDefaults(file, [this](const std::string& m) { reports.push_back(m); });
    }

    fs::path dir;
    fs::path file;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(UserDefaultsStore, EveryValueKindSurvivesTheFile)
{
    const PropertyValue::Dictionary nested{
        {"inner", PropertyValue::Array{PropertyValue(1), PropertyValue("two"), PropertyValue(3.25)}}};
    {
        auto defaults = open();
        defaults.set("bool", true);
        defaults.set("int", int64_t{-42});
        defaults.set("big", int64_t{1} << 40);
        defaults.set("real", 1200.25);
        defaults.set("tiny", 1e-7);
        defaults.set("string", "Grüße <&> “quoted” 🚀");
        // XML property lists keep dates to the whole second.
        defaults.set("date", Date{1'798'761'600.0});
        defaults.set("data", Data{{0, 1, 2, 255}});
        defaults.set("array", PropertyValue::stringArray({"a", "b"}));
        defaults.set("dict", nested);
        defaults.set("empty", PropertyValue::Dictionary{});
    }
    auto reopened = open();
    EXPECT_EQ(reopened.object("bool"), PropertyValue(true));
    EXPECT_EQ(reopened.object("int"), PropertyValue(int64_t{-42}));
    EXPECT_EQ(reopened.object("big"), PropertyValue(int64_t{1} << 40));
    EXPECT_EQ(reopened.object("real"), PropertyValue(1200.25));
    EXPECT_EQ(reopened.object("tiny"), PropertyValue(1e-7));
    EXPECT_EQ(reopened.object("string"), PropertyValue("Grüße <&> “quoted” 🚀"));
    EXPECT_EQ(reopened.object("date"), PropertyValue(Date{1'798'761'600.0}));
    EXPECT_EQ(reopened.object("data"), PropertyValue(Data{{0, 1, 2, 255}}));
    EXPECT_EQ(reopened.object("array"), PropertyValue::stringArray({"a", "b"}));
    EXPECT_EQ(reopened.object("dict"), PropertyValue(nested));
    EXPECT_EQ(reopened.object("empty"), PropertyValue(PropertyValue::Dictionary{}));
    EXPECT_TRUE(reports.empty());
    EXPECT_NE(read(file).find("<plist"), std::string::npos) << "stored as an XML property list";
}

TEST_F(UserDefaultsStore, RemovalIsPersisted)
{
    {
        auto defaults = open();
        defaults.set("a", 1);
        defaults.set("b", 2);
        defaults.remove("a");
    }
    auto reopened = open();
    EXPECT_FALSE(reopened.has("a"));
    EXPECT_TRUE(reopened.has("b"));
}

TEST_F(UserDefaultsStore, CrashBetweenWriteAndRenameLeavesTheOldFileIntact)
{
    write(file, "old contents");
    EXPECT_THROW(writeFileAtomically(
                     file, "new contents", [] { throw fs::filesystem_error("simulated crash", std::error_code()); }),
        fs::filesystem_error);
    EXPECT_EQ(read(file), "old contents");

    writeFileAtomically(file, "new contents");
    EXPECT_EQ(read(file), "new contents");
}

TEST_F(UserDefaultsStore, CorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const std::string garbage = "<plist><dict><key>broken";
    write(file, garbage);
    {
        auto defaults = open();
        EXPECT_FALSE(defaults.has("broken"));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("unreadable"), std::string::npos);
        const fs::path aside = fs::path(file.string() + ".unreadable-1");
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read(aside), garbage);
        defaults.set("fresh", true);
    }
    // A second bad file does not overwrite the first one kept aside.
    write(file, "also garbage");
    auto again = open();
    EXPECT_EQ(read(fs::path(file.string() + ".unreadable-1")), garbage);
    EXPECT_EQ(read(fs::path(file.string() + ".unreadable-2")), "also garbage");
}

TEST_F(UserDefaultsStore, RootThatIsNotADictionaryCountsAsUnreadable)
{
    write(file, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    auto defaults = open();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(fs::exists(file.string() + ".unreadable-1"));
}

namespace {

TEST(UserDefaultsObservation, ObserversHearEachChangeOfTheirKeyOnly)
{
    MemoryUserDefaults defaults;
    int heard = 0;
    auto observation = defaults.observe("preferences_selected_tab", [&] { ++heard; });
    defaults.set("preferences_selected_tab", PropertyValue(int64_t{2}));
    defaults.set("preferences_selected_tab", PropertyValue(int64_t{2}));
    defaults.set("autoCollapseDelay", PropertyValue(5.0));
    EXPECT_EQ(heard, 1) << "an unchanged value and another key are not news";
    defaults.remove("preferences_selected_tab");
    defaults.remove("preferences_selected_tab");
    EXPECT_EQ(heard, 2);

    observation.reset();
    defaults.set("preferences_selected_tab", PropertyValue(int64_t{4}));
    EXPECT_EQ(heard, 2);
}

} // namespace
