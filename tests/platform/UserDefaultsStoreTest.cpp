#include "app/SettingsKeys.h"
#include "platform/AtomicFile.h"
#include "platform/BinaryPlistShape.h"
#include "platform/MemoryUserDefaults.h"
#include "platform/PendingSettings.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"
#include "platform/sim/VirtualRunLoop.h"
#include "program/OwnSettingsKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovalin::platform;
namespace fs = std::filesystem;

namespace {

// The writer thread counts, the test reads.
std::atomic<int> g_writes = 0;
void countWrites(AtomicWriteStep step)
{
    if (step == AtomicWriteStep::renamed)
        ++g_writes;
}

/// A binary property list of the given objects, object 0 the root, with one-byte references
/// and offsets of `offsetSize` bytes.
std::string binaryPlist(const std::vector<std::string>& objects, size_t offsetSize = 1)
{
    std::string out = "bplist00";
    std::string offsets;
    for (const auto& object : objects) {
        offsets += std::string(offsetSize - 1, '\0') + static_cast<char>(out.size());
        out += object;
    }
    const size_t table = out.size();
    out += offsets;
    out += std::string(6, '\0') + static_cast<char>(offsetSize) + "\x01";
    auto big64 = [&out](uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xFF);
    };
    big64(objects.size());
    big64(0);
    big64(table);
    return out;
}

/// A binary date object: its marker and the seconds since 2001 as a big-endian double.
std::string dateObject(double since2001)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &since2001, sizeof bits);
    std::string out = "\x33";
    for (int shift = 56; shift >= 0; shift -= 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
    return out;
}

class UserDefaultsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps two runs of the suite at once (two checkouts) out of each other's folders.
        dir = fs::temp_directory_path() / ("tovalin-defaults-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "com.example.test.plist";
        g_writes = 0;
        setAtomicWriteProbe(countWrites);
    }
    void TearDown() override
    {
        setAtomicWriteProbe(nullptr);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    /// On `loop` the store writes on its writer thread, which the loop waits for.
    PlistUserDefaults open(tovalin::sim::VirtualRunLoop* loop = nullptr, PlistUserDefaults::Options options = {})
    {
        return PlistUserDefaults(
            file, [this](const std::string& m) { reports.push_back(m); }, loop, loop, std::move(options));
    }
    std::string allReports() const
    {
        std::string all;
        for (const auto& r : reports)
            all += r + "\n";
        return all;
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
    const PropertyValue::Array deepest = [] {
        PropertyValue::Array a;
        for (int level = 3; level < kDeepestPlistNesting; ++level)
            a = PropertyValue::Array{PropertyValue(std::move(a))};
        return a;
    }();
    const std::vector<std::pair<std::string, PropertyValue>> values{
        {"bool", true},
        {"int", int64_t{-42}},
        {"big", int64_t{1} << 40},
        {"real", 1200.25},
        {"tiny", 1e-7},
        {"infinite", HUGE_VAL},
        {"string", "Grüße <&> “quoted” 🚀"},
        {"schlüssel 键 🔑", "U+10FFFF \xF4\x8F\xBF\xBF, U+E000 \xEE\x80\x80"},
        {"date", Date{1'798'761'600.0}},
        {"fractional date", Date{1'798'761'600.25}},
        {"fractional date before 2001", Date{978'307'198.5}},
        {"a moment before 2001", Date{978'307'199.75}},
        {"a microsecond the library would cut", Date{978'307'200.0 + 820'497'600 + 183 / 1e6}},
        {"earliest date", Date{978'307'200.0 - 2'147'483'648.0}},
        {"data", Data{{0, 1, 2, 255}}},
        {"array", PropertyValue::stringArray({"a", "b"})},
        {"dict", nested},
        {"deepest", deepest},
        {"empty", PropertyValue::Dictionary{}},
    };
    {
        auto defaults = open();
        for (const auto& [key, value] : values)
            defaults.set(key, value);
    }
    auto reopened = open();
    for (const auto& [key, value] : values)
        EXPECT_EQ(reopened.object(key), value) << key;
    EXPECT_EQ(reopened.snapshot().size(), values.size());
    EXPECT_TRUE(reports.empty()) << allReports();
}

// Dates written by other programs, read to the microsecond with the sign of their fraction.
TEST(PlistDates, AreReadAsTheFileHoldsThem)
{
    const std::vector<std::pair<double, double>> cases{
        {-1.5, 978'307'198.5},
        {-0.25, 978'307'199.75},
        {-2'147'483'648.0, 978'307'200.0 - 2'147'483'648.0},
        {820'497'600.000183, 978'307'200.0 + 820'497'600 + 183 / 1e6},
        {0.1234567, 978'307'200.0 + 0 + 123'457 / 1e6},
    };
    for (const auto& [since2001, expected] : cases) {
        const auto root = decodePlist(binaryPlist({"\xD1\x01\x02", "\x51k", dateObject(since2001)}));
        EXPECT_EQ(root, (PropertyValue::Dictionary{{"k", Date{expected}}})) << since2001;
    }
}

TEST(PlistIntegers, NegativeNumbersStayNegativeInEitherForm)
{
    const auto xml = [](const std::string& number) {
        return decodePlist("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><integer>" + number
            + "</integer></dict></plist>");
    };
    EXPECT_EQ(xml("-1"), (PropertyValue::Dictionary{{"k", -1}}));
    EXPECT_EQ(xml("9223372036854775807"), (PropertyValue::Dictionary{{"k", INT64_MAX}}));
    EXPECT_EQ(decodePlist(binaryPlist({"\xD1\x01\x02", "\x51k", "\x13" + std::string(8, '\xFF')})),
        (PropertyValue::Dictionary{{"k", -1}}));
    const PropertyValue::Dictionary extremes{{"least", INT64_MIN}, {"minus one", -1}, {"most", INT64_MAX}};
    EXPECT_EQ(decodePlist(encodePlist(extremes)), extremes);
}

TEST_F(UserDefaultsStore, ValuesTheFileCannotGiveBackUnchangedAreRefusedWithAReport)
{
    PropertyValue tooDeep = PropertyValue::Array{};
    for (int level = 1; level < kDeepestPlistNesting; ++level)
        tooDeep = PropertyValue::Array{tooDeep};
    const std::vector<std::tuple<std::string, PropertyValue, std::string>> cases{
        {"text", std::string("before\0after", 12), "U+0000"},
        {std::string("key\0cut", 7), "value", "U+0000"},
        {"nested key", PropertyValue::Dictionary{{std::string("a\0b", 3), 1}}, "U+0000"},
        // The encoder cut such texts short at the first bad byte, so "com.ex\xD1mple" came back as "com.ex".
        {"cut text", "com.ex\xD1mple", "not UTF-8"},
        {"com.ex\xD1mple", "cut key", "not UTF-8"},
        {"nested cut key", PropertyValue::Dictionary{{"com.ex\xD1mple", 1}}, "not UTF-8"},
        {"overlong slash", "\xC0\xAF", "not UTF-8"},
        {"surrogate", "\xED\xA0\x80", "not UTF-8"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "not UTF-8"},
        {"truncated", "\xE2\x82", "not UTF-8"},
        {"before the format's dates", Date{978'307'200.0 - 2'147'483'649.0}, "date"},
        {"after the format's dates", Date{978'307'200.0 + 2'147'483'648.0}, "date"},
        {"finer than a microsecond", Date{1'798'761'600.0000005}, "date"},
        {"not a number", std::nan(""), "not a number"},
        {"too deep", tooDeep, "deeper"},
    };
    auto defaults = open();
    for (const auto& [key, value, reason] : cases) {
        reports.clear();
        defaults.set(key, value);
        EXPECT_FALSE(defaults.has(key)) << key;
        ASSERT_EQ(reports.size(), 1u) << key;
        EXPECT_NE(reports[0].find(reason), std::string::npos) << reports[0];
    }
    EXPECT_EQ(g_writes, 0);
}

TEST_F(UserDefaultsStore, LoadingWritesNothingAndAChangeWritesEveryKey)
{
    PropertyValue::Dictionary stored;
    for (int i = 0; i < 200; ++i)
        stored.emplace("key" + std::to_string(i), i);
    write(file, encodePlist(stored));
    {
        auto defaults = open();
        EXPECT_EQ(defaults.snapshot(), stored);
        EXPECT_EQ(g_writes, 0);
        EXPECT_EQ(defaults.writeCount(), 0);
        defaults.set("new", true);
        EXPECT_EQ(g_writes, 1);
    }
    EXPECT_EQ(g_writes, 1) << "nothing was pending when the store closed";
    stored.emplace("new", true);
    EXPECT_EQ(decodePlist(read(file)), stored);
}

TEST_F(UserDefaultsStore, ChangesOfOneRunLoopTurnAreWrittenOnceAfterTheTurn)
{
    tovalin::sim::VirtualRunLoop loop;
    auto defaults = open(&loop);
    defaults.set("a", 1);
    defaults.set("b", 2);
    defaults.remove("a");
    EXPECT_FALSE(fs::exists(file)) << "written before the turn was over";
    loop.runUntilIdle();
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"b", 2}}));

    loop.runUntilIdle();
    EXPECT_EQ(g_writes, 1) << "a turn without changes writes nothing";

    defaults.set("c", 3);
    defaults.flush();
    EXPECT_EQ(g_writes, 2) << "flush writes the pending change at once";
    loop.runUntilIdle();
    EXPECT_EQ(g_writes, 2);
}

TEST_F(UserDefaultsStore, HeldChangesWaitForTheReleaseAndAreWrittenOnce)
{
    tovalin::sim::VirtualRunLoop loop;
    auto defaults = open(&loop);
    defaults.holdWrites();
    defaults.set("a", 1);
    loop.runUntilIdle();
    defaults.set("b", 2);
    loop.runUntilIdle();
    EXPECT_FALSE(fs::exists(file)) << "written while held";

    defaults.releaseWrites();
    EXPECT_FALSE(fs::exists(file)) << "the release writes after its turn, like any change";
    loop.runUntilIdle();
    EXPECT_EQ(g_writes, 1);
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"a", 1}, {"b", 2}}));

    defaults.holdWrites();
    defaults.set("c", 3);
    defaults.flush();
    EXPECT_EQ(g_writes, 2) << "flush writes what is held";
    defaults.releaseWrites();
    loop.runUntilIdle();
    EXPECT_EQ(g_writes, 2) << "a release with nothing pending writes nothing";
}

TEST_F(UserDefaultsStore, PendingChangesAreWrittenWhenTheStoreCloses)
{
    tovalin::sim::VirtualRunLoop loop;
    {
        auto defaults = open(&loop);
        defaults.set("late", "value");
    }
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"late", "value"}}));
    loop.runUntilIdle(); // the write the closed store had queued does nothing
    EXPECT_EQ(g_writes, 1);
}

// A failing disk, as each of its calls can fail: the write fails, the old file stays whole, and
// the change made meanwhile is saved by the first write after the disk is back.
struct DiskFault {
    const char* name;
    AtomicWriteCall call;
    int error;
    const char* says;
};
DiskFault g_diskFault{};
std::atomic<bool> g_diskFailing = false;

int failingDisk(AtomicWriteCall call)
{
    return g_diskFailing && call == g_diskFault.call ? g_diskFault.error : 0;
}

class UserDefaultsOnAFailingDisk : public UserDefaultsStore, public ::testing::WithParamInterface<DiskFault> {
protected:
    void SetUp() override
    {
        UserDefaultsStore::SetUp();
        g_diskFault = GetParam();
        g_diskFailing = false;
        setAtomicWriteFault(failingDisk);
    }
    void TearDown() override
    {
        setAtomicWriteFault(nullptr);
        UserDefaultsStore::TearDown();
    }

    /// The disk fails from here on, and a change meets the failure.
    void failAChange(PlistUserDefaults& defaults)
    {
        g_diskFailing = true;
        defaults.set("app_language", "ja");
        loop.runUntilIdle();
    }

    tovalin::sim::VirtualRunLoop loop;
};

TEST_P(UserDefaultsOnAFailingDisk, AChangeMadeDuringTheFaultIsSavedOnceTheDiskIsBack)
{
    auto defaults = open(&loop);
    defaults.set("app_language", "en");
    loop.runUntilIdle();

    failAChange(defaults);
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_NE(reports[0].find("defaults not saved"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(GetParam().says), std::string::npos) << reports[0];
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"app_language", "en"}})) << "the old file is whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary is left";

    // The next turn's write takes the earlier change along.
    g_diskFailing = false;
    defaults.set("preferences_selected_tab", 1);
    loop.runUntilIdle();
    EXPECT_EQ(
        decodePlist(read(file)), (PropertyValue::Dictionary{{"app_language", "ja"}, {"preferences_selected_tab", 1}}));
    ASSERT_EQ(reports.size(), 2u) << allReports();
    EXPECT_EQ(reports[1], "defaults saved after 1 failed write");
}

// Nothing else changes after the fault: the store tries again by itself, a pause that grows
// with each failure and stays within seconds, and says the same failure once.
TEST_P(UserDefaultsOnAFailingDisk, APendingChangeIsTriedAgainUntilTheDiskTakesIt)
{
    auto defaults = open(&loop);
    failAChange(defaults);
    loop.advance(20);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_NE(reports[0].find("tried again in 1 s"), std::string::npos) << reports[0];

    g_diskFailing = false;
    loop.advance(5);
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"app_language", "ja"}}));
    ASSERT_EQ(reports.size(), 2u) << allReports();
    EXPECT_EQ(reports[1].find("defaults saved after "), 0u) << reports[1];
    EXPECT_TRUE(defaults.saveBeforeExit());
}

TEST_P(UserDefaultsOnAFailingDisk, TheWriteAtExitSavesWhatFailedBefore)
{
    {
        auto defaults = open(&loop);
        failAChange(defaults);
        defaults.set("app_language", "zh-Hans");
        loop.runUntilIdle();
        EXPECT_FALSE(fs::exists(file));
        g_diskFailing = false;
        defaults.flush(); // the terminate path
    }
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"app_language", "zh-Hans"}}));
    ASSERT_EQ(reports.size(), 2u) << allReports();
    EXPECT_EQ(reports[1], "defaults saved after 2 failed writes");
}

// The disk still fails at exit: the store says what is lost and where it was to go, and
// writes nothing more.
TEST_P(UserDefaultsOnAFailingDisk, ExitWhileTheDiskStillFailsSaysTheChangesAreLost)
{
    auto defaults = open(&loop);
    failAChange(defaults);
    reports.clear();
    EXPECT_FALSE(defaults.saveBeforeExit());
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_EQ(reports[0].find("the changed settings could not be saved to " + file.string() + " ("), 0u) << reports[0];
    EXPECT_NE(reports[0].find(GetParam().says), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("saved again later"), std::string::npos) << reports[0];
    g_diskFailing = false;
    loop.advance(60);
    EXPECT_FALSE(fs::exists(file)) << "a closed store writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Modes, UserDefaultsOnAFailingDisk,
    ::testing::Values(DiskFault{"full", AtomicWriteCall::write, ENOSPC, "No space left on device"},
        DiskFault{"readOnly", AtomicWriteCall::open, EROFS, "Read-only file system"},
        DiskFault{"openFails", AtomicWriteCall::open, EACCES, "cannot create temporary file"},
        DiskFault{"writeFails", AtomicWriteCall::write, EIO, "cannot write temporary file"},
        DiskFault{"fsyncFails", AtomicWriteCall::fsync, EIO, "cannot flush temporary file"},
        DiskFault{"renameFails", AtomicWriteCall::rename, EXDEV, "cannot replace file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDefaultsStore, CorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const std::string garbage = "<plist><dict><key>broken";
    write(file, garbage);
    {
        auto defaults = open();
        EXPECT_FALSE(defaults.has("broken"));
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("unreadable (it is not a property list)"), std::string::npos) << reports[0];
        const fs::path aside = fs::path(file.string() + ".unreadable-1");
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(read(aside), garbage);
        defaults.set("fresh", true);
    }
    // A file refused for another reason is kept beside the first; one refused for the same
    // reason takes the place of the copy kept for it, so starts that keep failing the same way
    // do not fill the disk.
    auto tooManyReferences = [](size_t count) {
        return encodePlist({{"k", PropertyValue::Array(count, PropertyValue(1))}});
    };
    for (const std::string& bytes :
        {tooManyReferences(70'000), std::string("also garbage"), tooManyReferences(70'001)}) {
        write(file, bytes);
        open().set("fresh", true);
    }
    EXPECT_EQ(read(fs::path(file.string() + ".unreadable-1")), "also garbage");
    EXPECT_EQ(read(fs::path(file.string() + ".unreadable-2")), tooManyReferences(70'001));
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable-3"));
    EXPECT_NE(
        reports.back().find("unreadable-2 in place of the copy kept there for the same reason"), std::string::npos)
        << reports.back();
}

// Files that crashed the decoder or the property-list library, or that are no property list
// the store can read, are set aside like any unreadable file.
TEST_F(UserDefaultsStore, HostileFilesAreKeptAsideWithTheReason)
{
    const std::string nestedArrays = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>";
    auto nested = [&](int depth) {
        std::string text = nestedArrays;
        for (int i = 0; i < depth; ++i)
            text += "<array>";
        for (int i = 0; i < depth; ++i)
            text += "</array>";
        return text + "</dict></plist>";
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>",
            "root is not a dictionary"},
        {nested(kDeepestPlistNesting), "deeper than 64 levels"},
        {nested(100'000), "deeper"},
        // Read no further than the bound, and set aside whole.
        {std::string(kLargestPlistFile + 100'000, ' '), "larger than 33554432 bytes"},
    };
    for (const auto& [bytes, reason] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        write(file, bytes);
        auto defaults = open();
        EXPECT_TRUE(defaults.snapshot().empty());
        ASSERT_EQ(reports.size(), 1u) << reason;
        EXPECT_NE(reports[0].find(reason), std::string::npos) << reports[0];
        EXPECT_FALSE(fs::exists(file)) << reason;
        EXPECT_EQ(read(file.string() + ".unreadable-1"), bytes) << reason;
    }
}

/// A binary file holding `bad` under "k" beside "language" = "ja", with offsets of `offsetSize` bytes.
std::string besideLanguage(const std::string& bad, const std::string& key = "\x51k", size_t offsetSize = 1)
{
    return binaryPlist({"\xD2\x01\x02\x03\x04", key, "\x58language", bad, "\x52ja"}, offsetSize);
}

// A value the store cannot give back unchanged costs that value only: the file is read, the
// value left out with a report, and the file stays where it is.
TEST_F(UserDefaultsStore, ValuesTheStoreCannotKeepAreLeftOutOfAFileItReads)
{
    const std::string xmlHead = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>language</key><string>ja"
                                "</string><key>k</key>";
    const std::vector<std::pair<std::string, std::string>> cases{
        {besideLanguage("\x09", std::string("\x62\x00\x61\x00\x00", 5)), "a key with the character U+0000"},
        {besideLanguage(std::string("\x53\x61\x00\x62", 4)), "a text with the character U+0000"},
        {besideLanguage("\x80\x01"), "kind of value"},
        {besideLanguage(dateObject(1e300)), "date outside"},
        {besideLanguage(dateObject(std::nan(""))), "date outside"},
        // Texts marked ASCII holding a byte that is not UTF-8, as value and as key.
        {besideLanguage("\x53\x61\xD1\x62"), "not UTF-8"},
        {besideLanguage("\x09", "\x53\x6b\xD1m"), "a key with bytes that are not UTF-8"},
        {xmlHead
                + "<string>a\xFF"
                  "b</string></dict></plist>",
            "not UTF-8"},
        // The library reads offsets wider than eight bytes too, so the text check must as well.
        {besideLanguage(std::string("\x53\x61\x00\x62", 4), "\x51k", 9), "U+0000"},
        // A number past the largest stored integer, once read as -1.
        {xmlHead + "<integer>18446744073709551615</integer></dict></plist>", "integer larger"},
        {besideLanguage("\x14" + std::string(8, '\0') + std::string(8, '\xFF')), "integer larger"},
    };
    for (const auto& [bytes, reason] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        write(file, bytes);
        auto defaults = open();
        EXPECT_EQ(defaults.snapshot(), (PropertyValue::Dictionary{{"language", "ja"}})) << reason;
        ASSERT_EQ(reports.size(), 1u) << allReports();
        EXPECT_NE(reports[0].find("1 value left out"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(reason), std::string::npos) << reports[0];
        EXPECT_EQ(read(file), bytes) << reason;
        EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1")) << reason;
    }
}

namespace {

/// Written by the store's encoder, then made to hold what only another writer stores: this text
/// with U+0000 in its middle, and this date a million million seconds before 2001.
const std::string kStandsForNulText = "NUL HERE";
const Date kStandsForFarDate{978'307'200.0 + 12'345.0};

std::string withValuesOnlyOthersWrite(const PropertyValue::Dictionary& values)
{
    std::string bytes = encodePlist(values);
    const std::vector<std::pair<std::string, std::string>> replaced{
        {"\x58" + kStandsForNulText, "\x58" + std::string("NUL\0HERE", 8)},
        {dateObject(12'345.0), dateObject(-1e12)},
    };
    for (const auto& [from, to] : replaced)
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    return bytes;
}

} // namespace

// One value no reader of the program can use, under any of its keys, costs that value only: the
// user's language and delay, the onboarding flag, the tiers and another program's keys are read.
TEST_F(UserDefaultsStore, OneUnusableValueUnderAnyKeyLeavesTheRestOfTheFileRead)
{
    namespace Keys = tovalin::SettingsKeys;
    const PropertyValue::Dictionary usersFile{{std::string(Keys::language.name), "ja"},
        {std::string(Keys::autoCollapseDelay.name), 3.5}, {std::string(Keys::onboardingFinished.name), true},
        {std::string(Keys::tiers.name), PropertyValue::Dictionary{{"com.example.chat", "hidden"}}},
        {"org.other.program.setting", 7}};
    struct Shape {
        const char* name;
        PropertyValue bad;
        std::string why;
    };
    const Shape nan{"NaN real", std::nan(""), "a real that is not a number"};
    const Shape nulText{"U+0000 text", kStandsForNulText, "a text with the character U+0000"};
    const Shape farDate{"far date", kStandsForFarDate, "a date outside what the file can hold"};
    struct Case {
        std::string key;
        const Shape* shape;
        PropertyValue stored;
        std::optional<PropertyValue> kept;
        std::string where;
    };
    std::vector<Case> cases;
    auto add = [&](std::string_view key, Keys::Kind kind) {
        const PropertyValue kept("com.example.kept");
        switch (kind) {
        case Keys::Kind::number:
            cases.push_back({std::string(key), &nan, nan.bad, std::nullopt, std::string(key)});
            break;
        case Keys::Kind::string:
            cases.push_back({std::string(key), &nulText, nulText.bad, std::nullopt, std::string(key)});
            break;
        case Keys::Kind::stringList:
            cases.push_back({std::string(key), &nulText, PropertyValue::Array{kept, nulText.bad},
                PropertyValue::Array{kept}, std::string(key) + " / 1"});
            break;
        case Keys::Kind::boolean:
        case Keys::Kind::integer:
            cases.push_back({std::string(key), &farDate, farDate.bad, std::nullopt, std::string(key)});
            break;
        case Keys::Kind::dictionary:
            // As the applications between the separators, or an application's zone or length.
            for (const Shape* shape : {&nan, &nulText, &farDate})
                cases.push_back({std::string(key), shape,
                    PropertyValue::Dictionary{
                        {"applications", PropertyValue::Array{kept, shape->bad}}, {"com.example.kept", 1.5}},
                    PropertyValue::Dictionary{{"applications", PropertyValue::Array{kept}}, {"com.example.kept", 1.5}},
                    std::string(key) + " / applications / 1"});
            break;
        }
    };
    for (const auto& key : Keys::all)
        add(key.name, key.kind);
    add(std::string(Keys::ownItemPosition.name) + "tovalin_separator", Keys::ownItemPosition.kind);
    add("org.other.program.date", Keys::Kind::boolean);

    for (const auto& [key, shape, stored, kept, where] : cases) {
        const std::string name = key + " holding a " + shape->name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        PropertyValue::Dictionary values = usersFile;
        values.insert_or_assign(key, stored);
        const std::string bytes = withValuesOnlyOthersWrite(values);
        write(file, bytes);
        reports.clear();
        {
            auto defaults = open();
            EXPECT_EQ(defaults.object(key), kept) << name;
            for (const auto& [userKey, value] : usersFile) {
                if (userKey != key) {
                    EXPECT_EQ(defaults.object(userKey), value) << name << ": " << userKey;
                }
            }
            if (key != Keys::language.name) {
                EXPECT_EQ(defaults.readString(Keys::language.name).value, "ja") << name;
            }
            if (key != Keys::autoCollapseDelay.name) {
                EXPECT_EQ(defaults.readNumber(Keys::autoCollapseDelay.name).value, 3.5) << name;
            }
            ASSERT_EQ(reports.size(), 1u) << name << "\n" << allReports();
            EXPECT_NE(reports[0].find("1 value left out, as the store cannot keep it: \"" + where + "\" (" + shape->why
                          + "); the rest is read"),
                std::string::npos)
                << reports[0];
            EXPECT_EQ(read(file), bytes) << name;
            EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1")) << name;
            // What was kept is written back whole with the next change, and read without a word.
            defaults.set("org.other.program.changed", true);
            EXPECT_TRUE(defaults.saveBeforeExit()) << allReports();
        }
        reports.clear();
        auto reopened = open();
        EXPECT_EQ(reopened.object(key), kept) << name;
        EXPECT_EQ(reopened.readString(Keys::language.name).ok(), key != Keys::language.name) << name;
        EXPECT_TRUE(reports.empty()) << allReports();
    }
}

// Another process's file holding a value the store cannot keep costs that value only at the
// next write too: the rest of it is taken in, and nothing is set aside.
TEST_F(UserDefaultsStore, AWriteTakesInTheRestOfAnotherProcesssFileBesideAValueItCannotKeep)
{
    auto defaults = open();
    defaults.set("language", "ja");
    write(file, withValuesOnlyOthersWrite({{"autoCollapseDelay", 3.5}, {"cliff", std::nan("")}, {"language", "ja"}}));
    reports.clear();
    defaults.set("launchAtLogin", true);
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_NE(reports[0].find("1 value left out, as the store cannot keep it: \"cliff\" (a real that is not a number)"),
        std::string::npos)
        << reports[0];
    const PropertyValue::Dictionary expected{{"autoCollapseDelay", 3.5}, {"language", "ja"}, {"launchAtLogin", true}};
    EXPECT_EQ(defaults.snapshot(), expected);
    EXPECT_EQ(decodePlist(read(file)), expected);
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1"));
}

// A binary file whose shape would make the library recurse without end or copy shared objects
// without end is refused from its object table alone, before the library reads it.
TEST_F(UserDefaultsStore, FilesThatStalledOrCrashedAStartAreKeptAsideUnreadAndTheStartGoesOnFromDefaults)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"deep-binary-nesting.bplist", "nests deeper than 64 levels"},
        {"shared-references.bplist", "refers to values more than 65536 times"},
    };
    for (const auto& [name, reason] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        const std::string bytes = read(fs::path(TOVALIN_SETTINGS_REGRESSIONS) / name);
        ASSERT_FALSE(bytes.empty()) << name;
        const auto unread = binaryPlistShapeFault(bytes, kBinaryPlistBounds);
        ASSERT_TRUE(unread.has_value()) << name << " would reach the library";
        EXPECT_NE(unread->find(reason), std::string::npos) << *unread;

        write(file, bytes);
        {
            auto defaults = open();
            EXPECT_TRUE(defaults.snapshot().empty()) << name;
            ASSERT_EQ(reports.size(), 1u) << allReports();
            EXPECT_NE(reports[0].find(reason + "); kept as " + file.string() + ".unreadable-1"), std::string::npos)
                << reports[0];
            defaults.set("language", "ja");
        }
        EXPECT_EQ(read(file.string() + ".unreadable-1"), bytes) << name;
        EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"language", "ja"}})) << name;
    }
}

TEST(BinaryPlistShape, BoundsWhatTheReaderWouldBuildAndLetsEverythingWithinThem)
{
    // Level n is an array holding level n + 1 twice, so the reader builds 2^levels copies of the last.
    auto shared = [](int levels, const std::string& last) {
        std::vector<std::string> objects{"\xD1\x01\x02", "\x51k"};
        for (int level = 0; level < levels; ++level)
            objects.push_back("\xA2" + std::string(2, static_cast<char>(objects.size() + 1)));
        objects.push_back(last);
        return binaryPlist(objects);
    };
    // Arrays each holding the next, `depth` of them under the root.
    auto nested = [](int depth) {
        std::vector<std::string> objects{"\xD1\x01\x02", "\x51k"};
        for (int level = 1; level < depth; ++level)
            objects.push_back("\xA1" + std::string(1, static_cast<char>(objects.size() + 1)));
        objects.push_back(std::string(1, '\xA0'));
        return binaryPlist(objects);
    };
    const BinaryPlistBounds small{8, 100, 4000};
    const std::string text400 = "\x5F\x11\x01\x90" + std::string(400, 'x');
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"within every bound", shared(5, "\x10\x07"), ""},
        {"one reference past", shared(6, "\x10\x07"), "more than 100 times"},
        {"a shared text copied past the size", shared(3, text400), "more than 4000 bytes"},
        {"nesting at the bound", nested(7), ""},
        {"nesting past it", nested(8), "deeper than 8 levels"},
        {"a reference back into itself", binaryPlist({"\xD1\x01\x02", "\x51k", "\xA1\x02"}), "back into itself"},
        {"not binary", "<plist><dict/></plist>", ""},
        {"a reference past the objects", binaryPlist({"\xD1\x01\x09", "\x51k"}), ""},
    };
    for (const auto& [name, bytes, reason] : cases) {
        const auto fault = binaryPlistShapeFault(bytes, small);
        if (reason.empty()) {
            EXPECT_FALSE(fault.has_value()) << name << ": " << fault.value_or("");
        } else {
            ASSERT_TRUE(fault.has_value()) << name;
            EXPECT_NE(fault->find(reason), std::string::npos) << name << ": " << *fault;
        }
    }
    // Within the bounds shared objects read as copies, as before.
    const PropertyValue::Array pair{PropertyValue(7), PropertyValue(7)};
    EXPECT_EQ(decodePlist(shared(1, "\x10\x07")), (PropertyValue::Dictionary{{"k", pair}}));
}

TEST_F(UserDefaultsStore, FileThatCannotBeReadIsLeftInPlaceAndNeverWrittenOver)
{
    write(file, encodePlist({{"kept", 1}}));
    fs::permissions(file, fs::perms::none);
    const bool permissionsHold = ::geteuid() != 0;
    const fs::path folderInstead = dir / "folder.plist";
    fs::create_directories(folderInstead);
    // Neither blocks the start nor is read without end.
    const fs::path pipe = dir / "pipe.plist";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path endless = dir / "endless.plist";
    fs::create_symlink("/dev/zero", endless);
    std::vector<std::pair<fs::path, std::string>> cases{
        {folderInstead, "Is a directory"}, {pipe, "it is a named pipe"}, {endless, "it is a character device"}};
    if (permissionsHold)
        cases.emplace_back(file, "Permission denied");
    for (const auto& [path, reason] : cases) {
        reports.clear();
        {
            PlistUserDefaults defaults(path, [this](const std::string& m) { reports.push_back(m); });
            ASSERT_EQ(reports.size(), 1u) << reason;
            EXPECT_NE(reports[0].find(reason), std::string::npos) << reports[0];
            EXPECT_NE(reports[0].find("left as it is"), std::string::npos) << reports[0];
            defaults.set("new", true);
        }
        EXPECT_EQ(g_writes, 0) << reason;
        EXPECT_FALSE(fs::exists(path.string() + ".unreadable-1")) << reason;
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"kept", 1}}));
}

TEST_F(UserDefaultsStore, WritesFollowASymbolicLink)
{
    const fs::path real = dir / "elsewhere" / "real.plist";
    fs::create_directories(real.parent_path());
    write(real, encodePlist({{"old", 1}}));
    fs::create_symlink(fs::path("elsewhere") / "real.plist", file);
    {
        auto defaults = open();
        EXPECT_EQ(defaults.object("old"), PropertyValue(1));
        defaults.set("new", 2);
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(decodePlist(read(real)), (PropertyValue::Dictionary{{"old", 1}, {"new", 2}}));
}

TEST_F(UserDefaultsStore, TemporaryFilesOfDeadWritersAreRemovedAtStart)
{
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path abandoned = file.string() + ".tmp-" + std::to_string(dead);
    const fs::path ownStale = file.string() + ".tmp-" + std::to_string(::getpid());
    const fs::path living = file.string() + ".tmp-" + std::to_string(::getppid());
    const fs::path unrelated = file.string() + ".tmp-notes";
    // A run that died while keeping its changes beside the file, as it quit.
    const std::string keptBy = ".pending-01797480000000000000-" + std::to_string(dead);
    const fs::path abandonedKeeping = file.string() + keptBy + ".tmp-" + std::to_string(dead);
    for (const auto& path : {abandoned, ownStale, living, unrelated, abandonedKeeping})
        write(path, "partial");

    auto defaults = open();
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(ownStale));
    EXPECT_FALSE(fs::exists(abandonedKeeping));
    EXPECT_TRUE(fs::exists(living)) << "a running writer keeps its temporary file";
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_EQ(reports.size(), 3u) << allReports();
}

// A writer that died before the name became a link left its temporary beside the link; one that
// died since left it beside the file the link leads to.
TEST_F(UserDefaultsStore, TemporaryFilesOfDeadWritersAreRemovedBesideALinkAndItsTarget)
{
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path real = dir / "elsewhere" / "real.plist";
    fs::create_directories(real.parent_path());
    write(real, encodePlist({{"kept", 1}}));
    fs::create_symlink(real, file);
    const fs::path besideLink = file.string() + ".tmp-" + std::to_string(dead);
    const fs::path besideTarget = real.string() + ".tmp-" + std::to_string(dead);
    write(besideLink, "partial");
    write(besideTarget, "partial");

    auto defaults = open();
    EXPECT_FALSE(fs::exists(besideLink));
    EXPECT_FALSE(fs::exists(besideTarget));
    EXPECT_EQ(reports.size(), 2u) << allReports();
    EXPECT_EQ(defaults.object("kept"), PropertyValue(1));
}

// Identifiers and names from other applications at any length: what the store keeps of them
// always makes a file its reader takes back, and the rest is reported.
TEST_F(UserDefaultsStore, TextsPastASaneLengthAreLeftOutWithAReport)
{
    const std::string sane(kLongestStoredText, 'a');
    const std::string huge = "com.example." + std::string(1 << 20, 'x');
    const PropertyValue::Array known{PropertyValue("com.example.chat"), PropertyValue(huge), PropertyValue(sane)};
    const PropertyValue::Dictionary tiers{{huge, "hidden"}, {"com.example.chat", "always_visible"}, {"name", huge}};
    const std::vector<std::tuple<std::string, PropertyValue, std::optional<PropertyValue>, std::string>> cases{
        {"known", known, PropertyValue::Array{PropertyValue("com.example.chat"), PropertyValue(sane)},
            "stored without 1 entry holding a text longer than 1024 bytes"},
        {"tiers", tiers, PropertyValue::Dictionary{{"com.example.chat", "always_visible"}}, "stored without 2 entries"},
        {"nested", PropertyValue::Array{PropertyValue(known)},
            PropertyValue::Array{PropertyValue::Array{PropertyValue("com.example.chat"), PropertyValue(sane)}},
            "stored without 1 entry"},
        {"name", huge, std::nullopt, "not storing \"name\": it holds a text longer than 1024 bytes"},
        {huge, true, std::nullopt, "it holds a key longer than 1024 bytes"},
    };
    {
        auto defaults = open();
        for (const auto& [key, value, kept, says] : cases) {
            reports.clear();
            defaults.set(key, value);
            EXPECT_EQ(defaults.object(key), kept) << says;
            ASSERT_EQ(reports.size(), 1u) << allReports();
            EXPECT_NE(reports[0].find(says), std::string::npos) << reports[0];
        }
    }
    reports.clear();
    auto reopened = open();
    EXPECT_EQ(reopened.object("known"), std::get<2>(cases[0]));
    EXPECT_TRUE(reports.empty()) << allReports();

    // A file an earlier version wrote with such texts is read, and kept as a change would store it.
    PropertyValue::Dictionary earlier{{"known", known}, {"name", huge}, {"language", "ja"}};
    write(file, encodePlist(earlier));
    reports.clear();
    auto loaded = open();
    EXPECT_EQ(loaded.snapshot(), (PropertyValue::Dictionary{{"known", *std::get<2>(cases[0])}, {"language", "ja"}}));
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_NE(reports[0].find("2 values left out"), std::string::npos) << reports[0];
}

// Values within every bound one by one can still make a file past the reader's: it is not
// written, the old file stays whole, and the next start reads it.
TEST_F(UserDefaultsStore, AFileItsReaderWouldRefuseIsNeverWritten)
{
    // The writer shares equal values; the reader copies each out again.
    const std::vector<std::pair<PropertyValue, std::string>> cases{
        {PropertyValue::Array(70'000, PropertyValue(1)), "it refers to values more than 65536 times"},
        {PropertyValue::Array(17'000, PropertyValue(std::string(1000, 't'))),
            "its values would take more than 16777216 bytes"},
    };
    for (const auto& [value, reason] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        {
            auto defaults = open();
            defaults.set("language", "ja");
            defaults.set("huge", value);
            ASSERT_EQ(reports.size(), 1u) << allReports();
            EXPECT_NE(reports[0].find("defaults not saved: the file would be refused on reading (" + reason),
                std::string::npos)
                << reports[0];
            EXPECT_FALSE(defaults.saveBeforeExit());
        }
        EXPECT_EQ(decodePlist(read(file)), (PropertyValue::Dictionary{{"language", "ja"}})) << reason;
        reports.clear();
        auto reopened = open();
        EXPECT_EQ(reopened.snapshot().size(), 1u);
        EXPECT_TRUE(reports.empty()) << allReports();
        EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1")) << reason;
    }
}

// A file the reader takes may hold more than the writer may write: XML counts no references,
// and a binary file may share one value up to the reader's bounds, or hold more keys of another
// program than the writer may write back beside the program's own. Keys the program does not use
// are left out at load, the heaviest first, and the program's own settings stay; a change is
// saved and read back, with nothing left out at the next start.
TEST_F(UserDefaultsStore, AFileTheWriterWouldRefuseIsKeptWithoutItsHeaviestValues)
{
    PropertyValue::Dictionary tiers;
    for (int i = 0; i < 200; ++i)
        tiers.emplace("com.example.app" + std::to_string(i), i % 2 ? "hidden" : "always_hidden");
    // Level n is an array holding level n + 1 twice: with fifteen levels the reader follows
    // exactly as many references as it allows.
    std::vector<std::string> atTheBound{"\xD1\x01\x02", "\x51k"};
    for (int level = 0; level < 15; ++level)
        atTheBound.push_back("\xA2" + std::string(2, static_cast<char>(atTheBound.size() + 1)));
    atTheBound.push_back("\x09");
    // XML is weighed before the library builds a value: what the pass must step over stands
    // around the heavy entry.
    std::string shortStrings = "<?xml version=\"1.0\"?><!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><dict><key>list</key><array>";
    for (int i = 0; i < 70'000; ++i)
        shortStrings += "<string>com.example." + std::to_string(i) + "</string>";
    shortStrings += "<dict><key>x</key><array/></dict></array><!-- <key>tiers</key> --><key>tiers</key><dict>";
    for (const auto& [bundle, tier] : tiers)
        shortStrings += "<key>" + bundle + "</key><string>" + *tier.getIf<std::string>() + "</string>";
    shortStrings += "</dict></dict></plist>";
    // An onboarded user's settings beside 29,000 one-integer keys of another program: as many
    // references as the writer allows, more than it keeps. Every value weighs the same, and the
    // program's keys come first in key order.
    const PropertyValue::Dictionary onboarded{{"NSStatusItem Preferred Position tovalin_separator", 1200.0},
        {"app_language", "de"}, {"autoCollapseDelay", 3.5}, {"launchAtLogin", true},
        {"com.zellaklabs.tovalin.onboarding.v1", true}};
    PropertyValue::Dictionary besideOthers = onboarded;
    for (int i = 0; i < 29'000; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "org.other.program.%05d", i);
        besideOthers.emplace(key, int64_t{i});
    }
    struct Case {
        const char* name;
        std::string bytes;
        /// The first value left out.
        std::string heavy;
        /// The program's own values, which stay.
        PropertyValue::Dictionary own;
        /// What the report says: XML too heavy is left out before it is read.
        std::vector<std::string> says;
    };
    const std::string pastWriterBounds = " left out, as with them the file would be refused once written, or leave no "
                                         "room for changes (it refers to values more than ";
    // The binary file has room for nothing beside its shared value.
    const std::vector<Case> cases{
        {"70,000 short strings in XML", shortStrings, "list", {},
            {"1 value left out, as the store cannot keep it: \"list\" (it holds 70003 values, more than a file this "
             "program writes may hold); the rest is read"}},
        {"a binary file at the reference bound", binaryPlist(atTheBound), "k", {},
            {"the values under \"k\"", pastWriterBounds}},
        {"29,000 keys of another program", encodePlist(besideOthers), "org.other.program.00000", onboarded,
            {"the values under \"org.other.program.00000\"", pastWriterBounds}},
    };
    for (const auto& [name, bytes, heavy, own, says] : cases) {
        ASSERT_TRUE(decodePlist(bytes)) << name;
        const bool hasTiers = decodePlist(bytes)->count("tiers") > 0;
        write(file, bytes);
        reports.clear();
        auto stillOwn = [&own = own, name = name](const PlistUserDefaults& defaults) {
            for (const auto& [key, value] : own) {
                if (key != "app_language") {
                    EXPECT_EQ(defaults.object(key), value) << name << ": " << key;
                }
            }
        };
        {
            auto defaults = open(nullptr, PlistUserDefaults::Options{tovalin::isOwnSettingsKey});
            EXPECT_FALSE(defaults.object(heavy)) << name;
            if (hasTiers) {
                EXPECT_EQ(defaults.object("tiers"), PropertyValue(tiers)) << name;
            }
            stillOwn(defaults);
            EXPECT_EQ(defaults.object("app_language"), own.empty() ? std::nullopt : std::optional(PropertyValue("de")));
            ASSERT_EQ(reports.size(), 1u) << allReports();
            for (const auto& part : says)
                EXPECT_NE(reports[0].find(part), std::string::npos) << reports[0].substr(0, 1000);
            defaults.set("app_language", "ja");
            EXPECT_TRUE(defaults.saveBeforeExit()) << allReports();
        }
        reports.clear();
        auto reopened = open(nullptr, PlistUserDefaults::Options{tovalin::isOwnSettingsKey});
        EXPECT_EQ(reopened.object("app_language"), PropertyValue("ja")) << name;
        EXPECT_FALSE(reopened.object(heavy)) << name;
        EXPECT_EQ(reopened.object("tiers").has_value(), hasTiers) << name;
        stillOwn(reopened);
        EXPECT_TRUE(reports.empty()) << allReports();
        EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1")) << name;
    }
}

// An XML file of far more keys than the writer keeps is weighed before the library builds
// them: another program's keys go first, and the user's settings are read.
TEST_F(UserDefaultsStore, AnXmlFileOfFarMoreKeysThanTheWriterKeepsIsWeighedBeforeItIsRead)
{
    std::string xml = "<plist><dict><key>app_language</key><string>de</string><key>autoCollapseDelay</key><real>3.5"
                      "</real>";
    for (int i = 0; i < 150'000; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "org.other.program.%06d", i);
        xml += "<key>" + std::string(key) + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    xml += "<key>com.zellaklabs.tovalin.onboarding.v1</key><true/></dict></plist>";
    write(file, xml);
    auto defaults = open(nullptr, PlistUserDefaults::Options{tovalin::isOwnSettingsKey});
    EXPECT_EQ(defaults.object("app_language"), PropertyValue("de"));
    EXPECT_EQ(defaults.object("autoCollapseDelay"), PropertyValue(3.5));
    EXPECT_EQ(defaults.object("com.zellaklabs.tovalin.onboarding.v1"), PropertyValue(true));
    EXPECT_FALSE(defaults.object("org.other.program.000000"));
    ASSERT_FALSE(reports.empty());
    // Two references an entry: what the library reads is within twice a binary file's bound.
    const size_t weighedOut = 150'000 - (2 * kBinaryPlistBounds.mostReferences - 6) / 2;
    EXPECT_NE(reports[0].find(std::to_string(weighedOut)
                  + " values left out, as the store cannot keep them: "
                    "\"org.other.program.000000\" (with the rest of the file"),
        std::string::npos)
        << reports[0];
    EXPECT_FALSE(fs::exists(file.string() + ".unreadable-1"));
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

// What a run kept beside the file is read as strictly as the file: a value the program could not
// use costs only itself, with a line, and leaves the stored value as it was; what stands under a
// kept change's name and is no file is set aside with a line, and no write goes round again for
// it; past the most one write takes in, the rest wait for the next writes, oldest first.
TEST_F(UserDefaultsStore, AChangeKeptBesideTheFileIsReadAsStrictlyAsTheFile)
{
    namespace Keys = tovalin::SettingsKeys;
    const std::string language(Keys::language.name);
    const std::string onboarding(Keys::onboardingFinished.name);
    const std::string delay(Keys::autoCollapseDelay.name);
    const std::string tier(Keys::iconShelfTier.name);
    const PropertyValue::Dictionary usersFile{
        {language, "de"}, {onboarding, true}, {delay, 3.5}, {"org.other.program.setting", 7}};
    // Kept after the file was written, as a run that quits while another holds the lock keeps them.
    const auto keptAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch() + std::chrono::minutes(1));
    const auto kept = [&](size_t n) {
        char time[21];
        std::snprintf(time, sizeof time, "%020lld", static_cast<long long>(keptAt.count() + n));
        return fs::path(file.string() + ".pending-" + time + "-1");
    };
    const auto keptChange = [](PropertyValue::Dictionary values) {
        return PropertyValue::Dictionary{{"values", std::move(values)}, {"removed", PropertyValue::Array{}}};
    };
    // A foreign key whose value the writer could never write back, in an XML file.
    const auto heavyBesideValid = [&] {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>removed</key><array/>"
                          "<key>values</key><dict><key>org.other.program.heavy</key><array>";
        for (int i = 0; i < 70'000; ++i)
            xml += "<true/>";
        return xml + "</array><key>" + tier + "</key><string>b</string></dict></dict></plist>";
    };
    PropertyValue::Dictionary withTier = usersFile;
    withTier.insert_or_assign(tier, "b");
    struct Shape {
        const char* name;
        std::function<void()> make;
        std::string line;
        PropertyValue::Dictionary read;
    };
    const std::vector<Shape> shapes{
        {"wrong kinds under the program's keys",
            [&] {
                write(kept(0),
                    encodePlist(keptChange({{language, 5}, {onboarding, "yes"}, {delay, "fast"}, {tier, "b"}})));
            },
            "3 values left out", withTier},
        {"a real that is no number",
            [&] {
                write(kept(0), encodePlist(keptChange({{delay, std::nan("")}, {tier, "b"}})));
            },
            "a real that is not a number", withTier},
        {"a text holding U+0000",
            [&] {
                write(kept(0), withValuesOnlyOthersWrite(keptChange({{language, kStandsForNulText}, {tier, "b"}})));
            },
            "U+0000", withTier},
        {"one heavy value beside a valid one", [&] { write(kept(0), heavyBesideValid()); },
            "\"org.other.program.heavy\"", withTier},
        {"a symbolic link",
            [&] {
                write(dir / "elsewhere", encodePlist(keptChange({{language, "ja"}})));
                fs::create_symlink(dir / "elsewhere", kept(0));
            },
            "it is a symbolic link", usersFile},
        {"a directory", [&] { fs::create_directory(kept(0)); }, "it is a directory", usersFile},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(kept(0).c_str(), 0600), 0); }, "it is a named pipe", usersFile},
        {"10,000 kept files",
            [&] {
                for (size_t n = 0; n < 10'000; ++n)
                    write(kept(n), encodePlist(keptChange({{"org.other.program.setting", static_cast<int64_t>(n)}})));
            },
            "10000 changes are kept beside", usersFile},
    };
    const PlistUserDefaults::Options strict{
        .ownsKey = tovalin::isOwnSettingsKey, .takesValue = tovalin::takesOwnSettingsValue};
    for (const auto& [name, make, line, read] : shapes) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        write(file, encodePlist(usersFile));
        make();
        signalPendingSettings(file);
        reports.clear();
        const bool many = std::string_view(name).starts_with("10,000");
        PropertyValue::Dictionary expected = read;
        if (many)
            expected.insert_or_assign("org.other.program.setting", int64_t{9'999});
        {
            auto defaults = open(nullptr, strict);
            if (!many) {
                EXPECT_EQ(defaults.snapshot(), expected);
            }
            g_writes = 0;
            defaults.set("preferences_selected_tab", 2);
            defaults.set("preferences_selected_tab", 3);
            // Once more where a kept change was taken in, so the file no longer names it once it is gone.
            if (!many) {
                EXPECT_EQ(g_writes, read == withTier ? 3 : 2) << "each write went round once";
            }
            for (int more = 0; many && more < 12 && !pendingSettingsFiles(file).empty(); ++more)
                defaults.flush();
            expected.insert_or_assign("preferences_selected_tab", 3);
            EXPECT_EQ(defaults.snapshot(), expected);
        }
        EXPECT_EQ(decodePlist(this->read(file)), expected);
        EXPECT_TRUE(pendingSettingsFiles(file).empty());
        EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                      [&](const std::string& r) { return r.find(line) != std::string::npos; }),
            1)
            << allReports();
        reports.clear();
        auto again = open(nullptr, strict);
        EXPECT_TRUE(reports.empty()) << allReports();
    }
}
