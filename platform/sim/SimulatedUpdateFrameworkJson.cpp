/*
 * Turns a scenario's JSON section into `UpdateFeedOptions`. It starts from the struct's defaults
 * and overwrites only the fields that are present, so an empty object yields the default feed.
 * Type errors from the JSON library are rethrown as `std::runtime_error`, the same type that an
 * unknown `result` raises.
 */
#include "platform/sim/SimulatedUpdateFramework.h"

#include "platform/sim/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace tovalin::sim {

namespace {

} // namespace

UpdateFeedOptions updateFeedOptionsFromJson(const nlohmann::json& section)
{
    // Lists every key read below; a new field belongs in both places.
    json_fields::onlyKeys(section, "updateFeed",
        {"result", "version", "build", "informationOnly", "alreadyDownloaded", "startError", "asksPermission",
            "releaseNotesFail", "expectedLength", "chunks", "downloadError", "extractionProgress", "stepDelay",
            "checkError"});
    UpdateFeedOptions feed;
    try {
        const auto result = section.value("result", std::string("noUpdate"));
        if (result == "noUpdate")
            feed.result = UpdateFeedOptions::Result::noUpdate;
        else if (result == "updateAvailable")
            feed.result = UpdateFeedOptions::Result::updateAvailable;
        else if (result == "error")
            feed.result = UpdateFeedOptions::Result::error;
        else
            throw std::runtime_error(
                "updateFeed.result: unknown \"" + result + "\" (use noUpdate, updateAvailable, error)");
        // Passing the current value as the fallback keeps the default in one place, the struct.
        feed.version = section.value("version", feed.version);
        feed.build = section.value("build", feed.build);
        feed.informationOnly = section.value("informationOnly", false);
        feed.alreadyDownloaded = section.value("alreadyDownloaded", false);
        // Presence alone makes the start fail, even with an empty text. A null is not taken as
        // absent: converting it to a string throws.
        if (section.contains("startError"))
            feed.startError = section.at("startError").get<std::string>();
        feed.asksPermission = section.value("asksPermission", false);
        feed.releaseNotesFail = section.value("releaseNotesFail", false);
        // Three cases: a missing key keeps the default of 4,000,000, null means that no length is
        // announced, and a number replaces the default.
        if (section.contains("expectedLength")) {
            const auto& length = section.at("expectedLength");
            if (length.is_null())
                feed.expectedLength.reset();
            else
                feed.expectedLength = json_fields::count(length, "updateFeed.expectedLength");
        }
        if (section.contains("chunks")) {
            const auto& chunks = section.at("chunks");
            if (!chunks.is_array())
                json_fields::fail("updateFeed.chunks", "expected a list of byte counts");
            // Clears the defaults so that the given list replaces them instead of adding to them.
            // An empty list is accepted and gives a download without data steps.
            feed.chunks.clear();
            // The index goes into the field name, so a bad third entry is reported as
            // `updateFeed.chunks[2]`.
            for (std::size_t i = 0; i < chunks.size(); ++i)
                feed.chunks.push_back(json_fields::count(chunks[i], "updateFeed.chunks[" + std::to_string(i) + "]"));
        }
        if (section.contains("downloadError"))
            feed.downloadError = section.at("downloadError").get<std::string>();
        if (section.contains("extractionProgress")) {
            const auto& progress = section.at("extractionProgress");
            if (!progress.is_array())
                json_fields::fail("updateFeed.extractionProgress", "expected a list of numbers");
            // Replaces the default 0.5 and 1.0; an empty list means that no progress is reported
            // between extraction and ready.
            feed.extractionProgress.clear();
            for (std::size_t i = 0; i < progress.size(); ++i)
                feed.extractionProgress.push_back(
                    json_fields::number(progress[i], "updateFeed.extractionProgress[" + std::to_string(i) + "]"));
        }
        if (section.contains("stepDelay"))
            feed.stepDelay = json_fields::nonNegative(section.at("stepDelay"), "updateFeed.stepDelay");
        feed.checkError = section.value("checkError", feed.checkError);
    } catch (const nlohmann::json::exception& error) {
        // Only the library's own exceptions are caught here; the `std::runtime_error` for an
        // unknown `result` passes through with its message unchanged.
        throw std::runtime_error(std::string("updateFeed: ") + error.what());
    }
    return feed;
}

} // namespace tovalin::sim
