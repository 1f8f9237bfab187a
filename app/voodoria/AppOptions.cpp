/*
 * Turns the argument list into the fields of AppOptions and carries some of them through a
 * recording. Parse has to come first, as it notes whether seed, screen size and ad service were
 * given outright. RecordedSettings puts what a replay depends on into JSON, and
 * TakeRecordedSettings reads the same keys back, letting those notes decide what may be replaced.
 * Bad values come back as false plus one line of text.
 */
#include "AppOptions.h"

#include <charconv>

#include "engine/core/Log.h"

namespace {

// The whole text has to be one number from min to max, both included. from_chars stops at the
// first character it cannot use, so for "12x" end falls short of the text and the value is
// refused; a leading space, a plus sign and empty text fail too. out changes only on success.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// The ranges quoted here are plain text: a limit changed in Parse has to be changed here too.
const char* AppOptions::Usage() {
    return "usage: voodoria [--data-dir DIR] [--headless] [--frames N] [--autoplay] [--levels N]\n"
           "                [--seed S] [--screenshot FILE.png] [--summary FILE|-] [--input FILE]\n"
           "                [--width W --height H] [--check-content] [--log-level LEVEL|CATEGORY=LEVEL,...]\n"
           "                [--ads local|none|fail] [--record FILE] [--position P]\n"
           "                [--physics-threads N]\n"
           "  --position P     start at position P (1..40) of the level order: stored as the\n"
           "                   player's position, as if the levels before it were won\n"
           "  --physics-threads N  threads beside the main one that solve the physics (0 to 8; by\n"
           "                   default up to 3, as the cores allow); a run plays the same with any number\n"
           "  --record FILE    write the run's pointer input, with the seed and screen size, to FILE;\n"
           "                   --input FILE plays that run again exactly (same build, same result)\n"
           "  --check-content  load every scene and prefab strictly, print each problem with its\n"
           "                   file, object and key, exit 2 if there is any (0 when all is sound)\n"
           "  --log-level  which log lines reach stderr: debug, info (the default), warning, error or\n"
           "               silent, for every category or per category (core, physics, anim, render,\n"
           "               ui, audio, platform, game, services), e.g. --log-level warning,game=info\n"
           "  --ads local  sample ads from the local test ad service (the default): an overlay with a\n"
           "               countdown and a close button; under --autoplay ads close after the countdown\n"
           "  --ads none   no ad is ever available (no fill): rewarded ads report failure at once\n"
           "  --ads fail   ads load but every display fails\n";
}

// Walks left to right, so a repeated option keeps its last value. The first bad argument ends the
// walk, with out holding whatever was set before it; --help does not end it, so a bad argument
// after it still fails.
bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // A leading "--" means the value is missing; "-" still gets through for --summary, and
        // "-5" is left to the number check to refuse.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--check-content") {
            out.checkContent = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // An empty argument passes value(), hence the separate check.
            if (v.empty()) return error = "--data-dir needs a directory", false;
            out.dataDir = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero means no limit in the field but is refused here: leaving the option out is how
            // to run without one.
            if (!ParseNumber<long long>(v, out.frames, 1, 1LL << 40))
                return error = "--frames needs a positive whole number, not '" + v + "'", false;
        } else if (a == "--levels") {
            if (!value(v)) return false;
            if (!ParseNumber<int>(v, out.levels, 1, 1000000))
                return error = "--levels needs a positive whole number, not '" + v + "'", false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber<uint64_t>(v, out.seed, 0, UINT64_MAX))
                return error = "--seed needs a whole number, not '" + v + "'", false;
            // Tells an explicit 12345 from the same default, which a recorded seed may replace.
            out.seedGiven = true;
        } else if (a == "--width" || a == "--height") {
            if (!value(v)) return false;
            int& target = a == "--width" ? out.width : out.height;
            if (!ParseNumber<int>(v, target, 64, 8192))
                return error = a + " needs a size in pixels from 64 to 8192, not '" + v + "'", false;
            // One flag serves both sides: with --width 800 alone, height stays 960 and a recorded
            // height is not taken.
            out.sizeGiven = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (a == "--summary") {
            if (!value(v)) return false;
            out.summary = v;
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            std::string why;
            // A throwaway Log tries the levels, so a bad list is reported as a bad argument; the
            // text itself is kept.
            if (engine::Log probe; !probe.SetEchoLevels(v, why)) return error = "--log-level: " + why, false;
            out.logLevel = v;
        } else if (a == "--input") {
            if (!value(v)) return false;
            out.input = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "local" && v != "none" && v != "fail")
                return error = "--ads takes local, none or fail, not '" + v + "'", false;
            out.ads = v;
            out.adsGiven = true;
        } else if (a == "--position") {
            if (!value(v)) return false;
            if (!ParseNumber<int>(v, out.position, 1, 40))
                return error = "--position needs a position of the level order from 1 to 40, not '" + v + "'", false;
        } else if (a == "--physics-threads") {
            if (!value(v)) return false;
            if (!ParseNumber<int>(v, out.physicsThreads, 0, 8))
                return error = "--physics-threads needs a number from 0 to 8, not '" + v + "'", false;
        } else if (a == "--record") {
            if (!value(v)) return false;
            if (v.empty()) return error = "--record needs a file", false;
            out.record = v;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

// The screen size comes from the caller, not from width and height. A replay need not run under
// --autoplay, so that flag is folded into adsCloseThemselves, which a replay recorded again passes
// on.
nlohmann::json AppOptions::RecordedSettings(int screenWidth, int screenHeight) const {
    return {{"seed", seed},
            {"width", screenWidth},
            {"height", screenHeight},
            {"ads", ads},
            {"adsCloseThemselves", adsCloseThemselves || autoplay}};
}

// An absent key leaves its field alone; a present one is checked even when the command line
// overrides it. Keys are applied in turn, so a failure can leave earlier ones taken. input must be
// set, as the error line quotes it.
bool AppOptions::TakeRecordedSettings(const nlohmann::json& settings, std::string& error) {
    auto bad = [&](const std::string& what) {
        error = "input " + *input + ": recorded setting " + what;
        return false;
    };
    if (auto it = settings.find("seed"); it != settings.end()) {
        // The JSON parser stores a whole number without a minus sign as unsigned, so -1 and 1.5
        // are refused.
        if (!it->is_number_unsigned()) return bad("\"seed\" must be a whole number");
        if (!seedGiven) seed = it->get<uint64_t>();
    }
    for (const char* key : {"width", "height"}) {
        auto it = settings.find(key);
        if (it == settings.end()) continue;
        // Checked at 64 bits before narrowing to int, where 4294967936 could wrap to 640 and pass.
        if (!it->is_number_integer() || it->get<int64_t>() < 64 || it->get<int64_t>() > 8192)
            return bad(std::string("\"") + key + "\" must be a size in pixels from 64 to 8192");
        if (!sizeGiven) (std::string(key) == "width" ? width : height) = it->get<int>();
    }
    if (auto it = settings.find("ads"); it != settings.end()) {
        if (!it->is_string() || (*it != "local" && *it != "none" && *it != "fail"))
            return bad("\"ads\" must be local, none or fail");
        if (!adsGiven) ads = it->get<std::string>();
    }
    if (auto it = settings.find("adsCloseThemselves"); it != settings.end()) {
        if (!it->is_boolean()) return bad("\"adsCloseThemselves\" must be true or false");
        // A recording can switch this on but not off.
        adsCloseThemselves = adsCloseThemselves || it->get<bool>();
    }
    return true;
}
