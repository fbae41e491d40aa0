/*
 * Keeps the positions of menu bar items, by application and autosave name, in a JSON file from one
 * run to the next. reload() fills the in-memory map from the file; store() updates the map and
 * notes the change; a delayed save(), shared by changes that come close together, merges the noted
 * changes into what the file then holds. A file that cannot be read or moved aside turns writing
 * off until the next reload().
 */
#include "platform/sim/KeptItemPositions.h"

#include "platform/AtomicFile.h"
#include "platform/SettingsFile.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/TerminalText.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace tovalin::sim {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kPositionsField = "itemPositions";
constexpr const char* kLine = "simulated desktop: ";

/// A position the file holds, within what a scenario may give.
bool keepable(double position)
{
    // A NaN or infinity would be written as null, which decode() refuses along with the whole
    // file.
    return std::isfinite(position) && std::fabs(position) <= json_fields::kLargestQuantity;
}

bool keepableName(const std::string& name)
{
    return name.size() <= KeptItemPositions::kLongestKeptName;
}

/// The positions in the file's text; throws std::runtime_error saying what is wrong.
std::map<std::pair<std::string, std::string>, double> decode(const std::string& text)
{
    // The form is three levels deep: the root, the applications, their items.
    const json::parser_callback_t flat = [](int depth, json::parse_event_t event, json&) {
        // The root starts at depth 0, the applications at 1 and an application's items at 2, so
        // anything opening at depth 3 is too deep.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth > 2)
            throw std::runtime_error("nested deeper than item positions are");
        return true;
    };
    json document;
    try {
        document = json::parse(text, flat);
    } catch (const json::exception& error) {
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    // Other fields are refused because save() writes this one alone and would drop them.
    if (!document.is_object() || document.size() != 1 || !document.contains(kPositionsField)
        || !document[kPositionsField].is_object())
        throw std::runtime_error(std::string("expected an object with \"") + kPositionsField + "\" alone");
    std::map<std::pair<std::string, std::string>, double> positions;
    const json& applications = document[kPositionsField];
    for (auto app = applications.begin(); app != applications.end(); ++app) {
        if (!app.value().is_object())
            throw std::runtime_error("an application's items are not an object");
        if (!keepableName(app.key()))
            throw std::runtime_error(
                "an application name longer than " + std::to_string(KeptItemPositions::kLongestKeptName));
        for (auto item = app.value().begin(); item != app.value().end(); ++item) {
            if (!keepableName(item.key()))
                throw std::runtime_error(
                    "an item name longer than " + std::to_string(KeptItemPositions::kLongestKeptName));
            if (!item.value().is_number() || !keepable(item.value().get<double>()))
                throw std::runtime_error("a position that is no number within ±"
                    + std::to_string(static_cast<long>(json_fields::kLargestQuantity)));
            positions[{app.key(), item.key()}] = item.value().get<double>();
        }
    }
    return positions;
}

} // namespace

// Reads nothing yet; the file's positions arrive with reload().
KeptItemPositions::KeptItemPositions(fs::path file, platform::MainQueue& queue, Report report)
    : m_file(std::move(file))
    , m_queue(queue)
    , m_report(std::move(report))
{
}

// Writes changes still waiting for the delay. save() also cancels the pending call, which holds
// `this`.
KeptItemPositions::~KeptItemPositions()
{
    save();
}

fs::path KeptItemPositions::besideSettings(const fs::path& settingsFile)
{
    return settingsFile.parent_path() / "simulated-desktop.json";
}

void KeptItemPositions::report(const std::string& line) const
{
    // Names from the file never reach the line; the parser's own words might quote its bytes.
    if (m_report)
        m_report(terminalSafe(kLine + line));
}

void KeptItemPositions::reload()
{
    // What the run before the reload changed is written first, so it is what comes back.
    save();
    m_positions.clear();
    m_changed.clear();
    if (m_file.empty())
        return;
    platform::removeAbandonedTemporaries(m_file);
    // Set before reading, since readFile() clears it when the file must be left alone.
    m_writable = true;
    if (auto kept = readFile(true))
        m_positions = std::move(*kept);
}

std::optional<double> KeptItemPositions::position(const std::string& bundle, const std::string& autosaveName) const
{
    const auto found = m_positions.find({bundle, autosaveName});
    if (found == m_positions.end())
        return std::nullopt;
    return found->second;
}

void KeptItemPositions::store(const std::string& bundle, const std::string& autosaveName, double position, bool moved)
{
    m_positions[{bundle, autosaveName}] = position;
    // The map above already has the position, so it holds for this run. What decode() would refuse
    // must not be noted for writing, or one bad entry would cost the whole file at the next start.
    if (m_file.empty() || !keepableName(bundle) || !keepableName(autosaveName) || !keepable(position))
        return;
    // emplace leaves an existing entry as it is, so the flag is joined by hand: once an item was
    // moved, a later store with `moved` false does not lower it before the next write.
    auto [change, added] = m_changed.emplace(Key{bundle, autosaveName}, moved);
    change->second = change->second || moved;
    // A pending write is not pushed back by further changes, so a steady stream of them cannot put
    // it off forever.
    if (!m_write.isPending())
        m_write.replace(m_queue.asyncAfter(kWriteDelaySeconds, [this] { save(); }));
}

// Cancels the timer first, so a direct call from reload() or the destructor does not leave a
// second write behind. When writing is off, the noted changes are dropped, though the positions
// stay in memory.
void KeptItemPositions::save()
{
    m_write.cancel();
    if (m_file.empty() || m_changed.empty())
        return;
    if (!m_writable) {
        m_changed.clear();
        return;
    }
    // Read again: another run on the same folder may have written since.
    auto onDisk = readFile(false);
    // An empty result has two meanings, told apart by this flag: the file is off limits, or it was
    // moved aside and its place is free.
    if (!m_writable) {
        m_changed.clear();
        return;
    }
    // A file set aside since the start is written anew from what this run knows.
    Positions merged;
    if (onDisk) {
        merged = std::move(*onDisk);
    } else {
        // The map may hold positions that store() did not accept for writing, so they are filtered
        // again here.
        for (const auto& [key, position] : m_positions)
            if (keepableName(key.first) && keepableName(key.second) && keepable(position))
                merged.emplace(key, position);
    }
    for (const auto& [key, moved] : m_changed) {
        // A position the bar merely placed an item at gives way to one already kept.
        if (moved || !merged.contains(key))
            merged[key] = m_positions.at(key);
    }
    json document = {{kPositionsField, json::object()}};
    for (const auto& [key, position] : merged)
        document[kPositionsField][key.first][key.second] = position;
    // The replace handler puts a substitute character for invalid UTF-8 in a name; the default
    // handler would throw.
    const std::string text = document.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    // readFile() refuses files above the same limit, so a larger one would be set aside at the
    // next start. The message is given once, not with each later save.
    if (text.size() > kLargestFile) {
        if (!m_reportedTooLarge)
            report("item positions not kept in " + m_file.string() + ": they would take more than "
                + std::to_string(kLargestFile) + " bytes");
        m_reportedTooLarge = true;
        m_changed.clear();
        return;
    }
    try {
        fs::create_directories(m_file.parent_path());
        platform::writeFileAtomically(m_file, text);
        m_changed.clear();
    } catch (const fs::filesystem_error& error) {
        // Kept to be tried again with the next change or at the end.
        report("item positions not written to " + m_file.string() + " (" + error.code().message() + ")");
    }
}

// A missing file gives an empty map, not nullopt, because a first start is no error. nullopt means
// the contents were unusable, and m_writable then says whether the path may be written.
std::optional<KeptItemPositions::Positions> KeptItemPositions::readFile(bool atStart)
{
    const platform::SettingsFileRead read = platform::readSettingsFile(m_file);
    const std::string stand = atStart ? "the scenario's item positions stand" : "this run's item positions stand";
    if (read.error == ENOENT)
        return Positions{};
    if (read.error != 0 || !read.notRegular.empty()) {
        // Nothing this store wrote: left as it is, and not written over.
        const std::string what = read.error != 0 ? std::strerror(read.error) : "it is " + read.notRegular;
        report("cannot read item positions from " + m_file.string() + " (" + what + "); " + stand
            + " and are not kept for the next start");
        m_writable = false;
        return std::nullopt;
    }
    std::string whyNot;
    try {
        if (read.bytes.size() > kLargestFile)
            throw std::runtime_error("larger than " + std::to_string(kLargestFile) + " bytes");
        return decode(read.bytes);
    } catch (const std::exception& error) {
        whyNot = error.what();
    }
    fs::path aside = m_file;
    // += appends to the file name itself, giving "simulated-desktop.json.unreadable" for the usual
    // name, where /= would add a folder level.
    aside += ".unreadable";
    std::error_code ec;
    fs::rename(m_file, aside, ec);
    // If the rename fails, the unusable file is still in place, so writing is turned off to keep
    // its contents from being replaced.
    if (ec) {
        report("item positions in " + m_file.string() + " cannot be used (" + whyNot + ") nor moved aside ("
            + ec.message() + "); " + stand + " and are not kept for the next start");
        m_writable = false;
    } else {
        report("item positions in " + m_file.string() + " cannot be used (" + whyNot + "); kept as " + aside.string()
            + ", " + stand);
    }
    return std::nullopt;
}

} // namespace tovalin::sim
