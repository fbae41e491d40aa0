// The real program over its settings file when the file, the disk, other applications' data or
// another instance of the program are at their worst: every file it writes is one it reads back
// at the next start, and another instance's changes are kept with its own.

#include "app/LocalizationManager.h"
#include "app/PreferenceTab.h"
#include "app/SettingsKeys.h"
#include "model/StatusItemManager.h"
#include "platform/PendingSettings.h"
#include "platform/PlistCodec.h"
#include "platform/PlistUserDefaults.h"
#include "program/AppDelegate.h"
#include "tests/program/HeadlessProgram.h"
#include "tests/support/OtherProcessLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tovalin;
using namespace tovalin::testing;
using platform::PropertyValue;
namespace fs = std::filesystem;

namespace {

/// Other applications' data at its worst: how many run with how long an identifier and name,
/// and how many tiers an earlier version stored (a few of them under identifiers of 1 MB).
struct OutsideData {
    const char* name;
    int applications;
    size_t identifierLength;
    size_t nameLength;
    int storedTiers;
};

std::string padded(const std::string& start, size_t length, char fill)
{
    return start.size() >= length ? start : start + std::string(length - start.size(), fill);
}

std::string identifierOf(const OutsideData& data, int i)
{
    return padded("com.example.outside" + std::to_string(i) + ".", data.identifierLength, 'x');
}

/// A notched laptop, onboarded, with Files in front and the outside applications' status items.
std::string scenarioWith(const OutsideData& data)
{
    std::ostringstream json;
    json << R"({"name": "outside data", "osMajorVersion": 27,
        "screens": [{"name": "Built-in Retina Display", "frame": [0, 0, 1512, 982], "menuBarHeight": 37,
                     "notch": {"width": 188, "height": 32}}],
        "frontApplication": "com.example.files",
        "ownDefaults": {"com.zellaklabs.tovalin.onboarding.v1": true},
        "apps": [{"bundleIdentifier": "com.example.files", "name": "Files", "menus": ["Files", "File"]})";
    for (int i = 0; i < data.applications; ++i) {
        json << R"(, {"bundleIdentifier": ")" << identifierOf(data, i) << R"(", "name": ")"
             << padded("Outside " + std::to_string(i), data.nameLength, 'n')
             << R"(", "activationPolicy": "accessory", "bundlePath": "/Applications/Outside)" << i
             << R"(.app", "items": [{"autosaveName": "Item)" << i << R"(", "width": 22, "label": "O)" << i << R"("}]})";
    }
    json << "]}";
    return json.str();
}

PropertyValue::Dictionary storedTiers(const OutsideData& data)
{
    PropertyValue::Dictionary tiers;
    for (int i = 0; i < data.storedTiers; ++i)
        tiers.emplace(
            padded("com.example.tiered" + std::to_string(i) + ".", 200, 't'), i % 2 ? "hidden" : "always_hidden");
    if (data.storedTiers > 0) {
        for (int i = 0; i < 3; ++i)
            tiers.emplace(padded("com.example.huge" + std::to_string(i) + ".", 1 << 20, 'h'), "always_visible");
    }
    return tiers;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> setAside(const fs::path& folder)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".unreadable") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

class ProgramOverOutsideData : public ProgramConsole, public ::testing::WithParamInterface<OutsideData> { };

} // namespace

TEST_P(ProgramOverOutsideData, WritesWhatItReadsBackAtTheNextStart)
{
    const OutsideData& data = GetParam();
    const fs::path scenario = home / "scenario.json";
    std::ofstream(scenario) << scenarioWith(data);
    const auto tiers = storedTiers(data);
    if (!tiers.empty()) {
        // As an earlier version left them, whatever their length.
        fs::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile(), std::ios::binary)
            << platform::encodePlist({{std::string(SettingsKeys::tiers.name), tiers}});
    }

    for (int start = 1; start <= 2; ++start) {
        HeadlessProgram program(home, false, scenario.string());
        ASSERT_TRUE(program.readUntil([&] { return program.out.find(AppDelegate::kStartBanner) != std::string::npos; }))
            << program.err.substr(0, 4000);
        program.send("wait 1");
        program.closeInput();
        EXPECT_EQ(program.waitForExit(), 0) << "start " << start;
        EXPECT_EQ(program.err.find("unreadable"), std::string::npos) << program.err.substr(0, 4000);
        EXPECT_EQ(program.err.find("not saved"), std::string::npos) << program.err.substr(0, 4000);
        EXPECT_TRUE(setAside(settingsFile().parent_path()).empty()) << "start " << start;
    }

    std::string whyNot;
    const auto stored = platform::decodePlist(readAll(settingsFile()), &whyNot);
    ASSERT_TRUE(stored) << whyNot;
    const auto known = stored->find(SettingsKeys::knownApplications.name);
    ASSERT_NE(known, stored->end());
    const auto* ids = known->second.getIf<PropertyValue::Array>();
    ASSERT_NE(ids, nullptr);
    const bool kept = data.identifierLength <= platform::kLongestStoredText;
    EXPECT_EQ(ids->size(), kept ? static_cast<size_t>(data.applications) : 0u);
    if (!tiers.empty()) {
        const auto saved = stored->find(SettingsKeys::tiers.name);
        ASSERT_NE(saved, stored->end());
        const auto* entries = saved->second.getIf<PropertyValue::Dictionary>();
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(entries->size(), static_cast<size_t>(data.storedTiers)) << "every tier of a sane identifier stays";
    }
}

INSTANTIATE_TEST_SUITE_P(Worst, ProgramOverOutsideData,
    ::testing::Values(OutsideData{"TwelveIdentifiersAndNamesOfOneMegabyte", 12, 1 << 20, 1 << 20, 0},
        OutsideData{"ManyApplicationsAtTheLongestKeptIdentifier", 300, platform::kLongestStoredText, 255, 0},
        OutsideData{"ManyStoredTiers", 4, 64, 16, 20'000}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings paths that are no file to read: the start neither waits on a pipe nor reads a device
// without end, and the path is left as it was.
class ProgramOverASettingsPathThatIsNoFile : public ProgramConsole,
                                             public ::testing::WithParamInterface<const char*> { };

TEST_P(ProgramOverASettingsPathThatIsNoFile, StartsFromDefaultsAndLeavesItAlone)
{
    const fs::path file = settingsFile();
    fs::create_directories(file.parent_path());
    const std::string kind = GetParam();
    if (kind == "a named pipe")
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else
        fs::create_symlink("/dev/zero", file);

    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return fullyOpen(lastBarAfter(program.err, "")); })) << program.err;
    EXPECT_NE(
        program.err.find("defaults file " + file.string() + " cannot be read (it is " + kind + ")"), std::string::npos)
        << program.err;
    program.send("quit");
    // What the start stored could not go anywhere: the exit says so.
    EXPECT_EQ(program.waitForExit(), 1) << program.err;
    EXPECT_NE(program.err.find("the changed settings could not be saved to " + file.string()), std::string::npos)
        << program.err;
    EXPECT_EQ(splitLines(program.out).back(), AppDelegate::kExitBanner);
    EXPECT_EQ(fs::is_fifo(fs::symlink_status(file)), kind == "a named pipe");
    EXPECT_EQ(fs::is_symlink(file), kind != "a named pipe");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramOverASettingsPathThatIsNoFile,
    ::testing::Values("a named pipe", "a character device"),
    [](const auto& info) { return std::string(info.param).substr(2) == "named pipe" ? "NamedPipe" : "LinkToADevice"; });

// A disk that refuses every write, to the end: the exit says the changes are lost and where
// they were to go, and its status tells a failure.
TEST_F(ProgramConsole, ExitWhileTheDiskStillFailsReportsTheLossAndFails)
{
    const fs::path file = settingsFile();
    fs::create_directories(file.parent_path());
    // No folder can be made there, not even by root.
    fs::create_symlink("/proc/self/no-such-folder/settings.plist", file);

    HeadlessProgram program(home);
    ASSERT_TRUE(program.readUntil([&] { return fullyOpen(lastBarAfter(program.err, "")); })) << program.err;
    program.send("wait 1");
    program.send("quit");
    EXPECT_EQ(program.waitForExit(), 1) << program.err;
    EXPECT_NE(program.err.find("defaults not saved: "), std::string::npos) << program.err;
    EXPECT_NE(program.err.find("the changed settings could not be saved to " + file.string() + " ("), std::string::npos)
        << program.err;
    EXPECT_EQ(program.err.find("saved again later"), std::string::npos) << program.err;
    EXPECT_EQ(splitLines(program.out), (std::vector<std::string>{AppDelegate::kStartBanner, AppDelegate::kExitBanner}));
}

namespace {

/// Chooses 日本語 on the preferences window's General tab.
void chooseJapanese(HeadlessProgram& program)
{
    for (const char* line : {"reopen", "wait 0.5", "press 日本語"})
        program.send(line);
}

std::string shortStringsBeside(const PropertyValue::Dictionary& tiers)
{
    std::string xml = "<plist><dict><key>" + std::string(SettingsKeys::knownApplications.name) + "</key><array>";
    for (int i = 0; i < 70'000; ++i)
        xml += "<string>com.example.app" + std::to_string(i) + "</string>";
    xml += "</array><key>" + std::string(SettingsKeys::tiers.name) + "</key><dict>";
    for (const auto& [bundle, tier] : tiers)
        xml += "<key>" + bundle + "</key><string>" + *tier.getIf<std::string>() + "</string>";
    return xml + "</dict><key>com.zellaklabs.tovalin.onboarding.v1</key><true/></dict></plist>";
}

class ProgramOverAFileTheWriterWouldRefuse : public ProgramConsole,
                                             public ::testing::WithParamInterface<const char*> { };

} // namespace

// Files the reader takes that hold more than the writer may write back: without the heaviest
// value the rest is kept, and a change of that run is saved and found by the next start.
TEST_P(ProgramOverAFileTheWriterWouldRefuse, KeepsTheRestAndSavesAChange)
{
    const std::string kind = GetParam();
    PropertyValue::Dictionary tiers;
    for (int i = 0; i < 40; ++i)
        tiers.emplace("com.example.tiered" + std::to_string(i), i % 2 ? "hidden" : "always_hidden");
    fs::create_directories(settingsFile().parent_path());
    if (kind == "xml")
        std::ofstream(settingsFile(), std::ios::binary) << shortStringsBeside(tiers);
    else
        fs::copy_file(fs::path(TOVALIN_SETTINGS_REGRESSIONS) / "references-at-the-bound.bplist", settingsFile());

    {
        HeadlessProgram program(home);
        chooseJapanese(program);
        ASSERT_TRUE(program.waitUntil([&] { return stored(SettingsKeys::language.name) == PropertyValue("ja"); }))
            << program.err.substr(0, 4000);
        program.send("quit");
        EXPECT_EQ(program.waitForExit(), 0) << program.err.substr(0, 4000);
        // XML is weighed before it is read: a value past the writer's bounds on its own is never built.
        const std::string leftOut = kind == "xml" ? "left out, as the store cannot keep it: \""
                + std::string(SettingsKeys::knownApplications.name) + "\" (it holds 70000 values"
                                                  : "left out, as with them the file would be refused once written";
        EXPECT_NE(program.err.find(leftOut), std::string::npos) << program.err.substr(0, 4000);
        EXPECT_EQ(program.err.find("not saved"), std::string::npos) << program.err.substr(0, 4000);
    }
    HeadlessProgram second(home);
    ASSERT_TRUE(second.readUntil([&] { return second.out.find(AppDelegate::kStartBanner) != std::string::npos; }))
        << second.err.substr(0, 4000);
    second.closeInput();
    EXPECT_EQ(second.waitForExit(), 0) << second.err.substr(0, 4000);
    EXPECT_EQ(second.err.find("left out"), std::string::npos) << second.err.substr(0, 4000);
    EXPECT_EQ(stored(SettingsKeys::language.name), PropertyValue("ja"));
    if (kind == "xml") {
        EXPECT_EQ(stored(SettingsKeys::tiers.name), PropertyValue(tiers));
    }
    EXPECT_TRUE(setAside(settingsFile().parent_path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramOverAFileTheWriterWouldRefuse, ::testing::Values("xml", "binary"), [](const auto& info) {
        return std::string(info.param) == "xml" ? "ShortStringsInXml" : "BinaryAtTheReferenceBound";
    });

// Two programs on one settings folder, each changing a different setting and quitting in either
// order: the file keeps both changes.
class TwoProgramsOnOneFolder : public ProgramConsole, public ::testing::WithParamInterface<bool> { };

TEST_P(TwoProgramsOnOneFolder, KeepEachOthersChanges)
{
    storeOnboarding(true);
    HeadlessProgram first(home);
    HeadlessProgram second(home);
    for (auto* program : {&first, &second})
        ASSERT_TRUE(program->readUntil([&] { return collapsed(lastBarAfter(program->err, "")); }))
            << program->err.substr(0, 4000);

    chooseJapanese(first);
    ASSERT_TRUE(first.waitUntil([&] { return stored(SettingsKeys::language.name) == PropertyValue("ja"); }))
        << first.err.substr(0, 4000);
    for (const char* line : {"reopen", "wait 0.5", "press \"Menu Bar Items\""})
        second.send(line);
    const PropertyValue itemsTab(rawValue(PreferenceTab::items));
    ASSERT_TRUE(second.waitUntil([&] { return stored(SettingsKeys::preferenceTab.name) == itemsTab; }))
        << second.err.substr(0, 4000);

    const bool firstQuitsFirst = GetParam();
    for (auto* program : firstQuitsFirst ? std::vector{&first, &second} : std::vector{&second, &first}) {
        program->send("quit");
        EXPECT_EQ(program->waitForExit(), 0) << program->err.substr(0, 4000);
    }
    EXPECT_EQ(stored(SettingsKeys::language.name), PropertyValue("ja"));
    EXPECT_EQ(stored(SettingsKeys::preferenceTab.name), itemsTab);
}

INSTANTIATE_TEST_SUITE_P(QuitOrder, TwoProgramsOnOneFolder, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "FirstQuitsFirst" : "SecondQuitsFirst"); });

// Another process holds the settings folder's lock across the quit, as an instance stopped in the
// middle of its write does: the program quits at once and with success, its change is kept, and
// the next start, once the lock is free, puts it in the file.
TEST_F(ProgramConsole, AChangeAtQuitWhileAnotherProcessHoldsTheLockReachesTheFileOnceTheLockIsFree)
{
    storeOnboarding(true);
    {
        OtherProcessLock otherProcess(settingsFile().parent_path());
        HeadlessProgram program(home);
        ASSERT_TRUE(program.readUntil([&] { return collapsed(lastBarAfter(program.err, "")); }))
            << program.err.substr(0, 4000);
        chooseJapanese(program);
        program.send("wait 0.5");
        program.send("quit");
        ASSERT_EQ(program.waitForExit(), 0) << program.err.substr(0, 4000);
        EXPECT_EQ(program.err.find("they are lost"), std::string::npos) << program.err.substr(0, 4000);
        EXPECT_NE(stored(SettingsKeys::language.name), PropertyValue("ja"));
    }
    HeadlessProgram next(home);
    EXPECT_TRUE(next.waitUntil([&] { return stored(SettingsKeys::language.name) == PropertyValue("ja"); }))
        << next.err.substr(0, 4000);
    next.send("quit");
    EXPECT_EQ(next.waitForExit(), 0) << next.err.substr(0, 4000);
    EXPECT_EQ(stored(SettingsKeys::onboardingFinished.name), PropertyValue(true));
    EXPECT_TRUE(platform::pendingSettingsFiles(settingsFile()).empty());
}
