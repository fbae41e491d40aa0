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
        feed.version = section.value("version", feed.version);
        feed.build = section.value("build", feed.build);
        feed.informationOnly = section.value("informationOnly", false);
        feed.alreadyDownloaded = section.value("alreadyDownloaded", false);
        if (section.contains("startError"))
            feed.startError = section.at("startError").get<std::string>();
        feed.asksPermission = section.value("asksPermission", false);
        feed.releaseNotesFail = section.value("releaseNotesFail", false);
        if (section.contains("expectedLength")) {
            const auto& length = section.at("expectedLength");
            if (length.is_null())
                feed.expectedLength.reset();
            else
                feed.expectedLength = length.get<std::uint64_t>();
        }
        if (section.contains("chunks"))
            feed.chunks = section.at("chunks").get<std::vector<std::uint64_t>>();
        if (section.contains("downloadError"))
            feed.downloadError = section.at("downloadError").get<std::string>();
        if (section.contains("extractionProgress"))
            feed.extractionProgress = section.at("extractionProgress").get<std::vector<double>>();
        feed.stepDelay = section.value("stepDelay", feed.stepDelay);
        if (!(feed.stepDelay >= 0))
            throw std::runtime_error("updateFeed.stepDelay must be 0 or more seconds");
        feed.checkError = section.value("checkError", feed.checkError);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("updateFeed: ") + error.what());
    }
    return feed;
}

} // namespace tovalin::sim
