#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct AppOptions {
    std::optional<std::string> dataDir;
    bool headless = false;
    long long frames = 0;  // 0: no limit
    bool autoplay = false;
    int levels = 0;        // 0: no limit
    uint64_t seed = 12345;
    bool seedGiven = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> summary;  // a path, or "-" for stdout
    std::optional<std::string> input;
    std::string ads = "local";  // the ad service: local, none or fail
    bool adsGiven = false;
    bool adsCloseThemselves = false;  // as under --autoplay: a replay of an autoplay run needs it
    int width = 540;
    int height = 960;
    bool sizeGiven = false;
    std::optional<std::string> record;  // write the run's pointer input here, for --input
    int physicsThreads = -1;  // threads beside the main one for the physics solver; -1: by the machine
    int position = 0;  // 1..40: start at this position of the level order (0: the stored one)
    std::optional<std::string> logLevel;  // "warning", or per category "physics=debug,ui=error"
    bool help = false;
    bool checkContent = false;  // load every scene and prefab strictly, report, exit

    // Parses argv; on a bad argument returns false and sets error to one line naming it.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static const char* Usage();

    // What a recording needs to play again the way it was recorded.
    nlohmann::json RecordedSettings(int screenWidth, int screenHeight) const;
    // Takes the settings of a recording given to --input; what the command line gives wins.
    // False with a line naming the problem when a value is unusable.
    bool TakeRecordedSettings(const nlohmann::json& settings, std::string& error);
};
