/*
 * Turns JSON text into a checked SoundDescription, or throws SoundDescriptionError saying what is
 * wrong. Parse() hands the parsed value to FromJson(), which accepts two forms: an object with a
 * 'voices' list, or a single voice written directly at the top level. Both forms go through
 * ReadVoice(), which refuses unknown keys and has ReadFloat() check the range of each number. The
 * length of the whole sound is checked last, when its voices are all known.
 */
#include "engine/audio/SoundDescription.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

float ReadFloat(const Json& j, const std::string& key, float lo, float hi) {
    if (!j.is_number()) throw SoundDescriptionError("'" + key + "' must be a number");
    double v = j.get<double>();
    // Both limits are allowed values. NaN compares false with everything, so only isfinite()
    // catches it, and testing the double first keeps values too large for a float away from the
    // cast.
    if (!std::isfinite(v) || v < lo || v > hi)
        throw SoundDescriptionError("'" + key + "' must be between " + std::to_string(lo) + " and " +
                                    std::to_string(hi));
    return static_cast<float>(v);
}

SoundDescription::Wave ReadWave(const Json& j) {
    static const std::map<std::string, SoundDescription::Wave, std::less<>> waves = {
        {"square", SoundDescription::Wave::Square}, {"saw", SoundDescription::Wave::Saw},
        {"sine", SoundDescription::Wave::Sine},     {"noise", SoundDescription::Wave::Noise},
        {"triangle", SoundDescription::Wave::Triangle}};
    // A value that is not a string and a name not in the table both end at the same error below.
    if (j.is_string()) {
        auto it = waves.find(j.get<std::string>());
        if (it != waves.end()) return it->second;
    }
    throw SoundDescriptionError("'wave' must be one of square, saw, sine, noise, triangle");
}

// Keys a container object may carry besides the voice keys.
bool IsContainerKey(std::string_view key) {
    // With a 'voices' list these are the only keys allowed at the top; in the single-voice form
    // ReadVoice() skips them.
    return key == "sampleRate" || key == "voices" || key == "volume" || key == "about";
}

SoundDescription::Voice ReadVoice(const Json& j, bool topLevel, unsigned index) {
    if (!j.is_object()) throw SoundDescriptionError("a voice must be an object");
    SoundDescription::Voice v;
    // Voices without a 'seed' key get 1, 2, 3 and so on by their place in the list; a given seed
    // overrides this in the loop.
    v.seed = index + 1;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        // Each key must match one branch, so a misspelt key throws instead of being ignored. At
        // the top level 'volume' falls through to the container keys and is left for FromJson() to
        // read.
        if (key == "wave") v.wave = ReadWave(val);
        else if (key == "delay") v.delay = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "attack") v.attack = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "sustain") v.sustain = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "punch") v.punch = ReadFloat(val, key, 0, 4);
        else if (key == "decay") v.decay = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "frequency") v.frequency = ReadFloat(val, key, 1, 20000);
        else if (key == "slide") v.slide = ReadFloat(val, key, -100, 100);
        else if (key == "minFrequency") v.minFrequency = ReadFloat(val, key, 1, 20000);
        else if (key == "jumpAt") v.jumpAt = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "jumpFactor") v.jumpFactor = ReadFloat(val, key, 0.01f, 100);
        else if (key == "repeat") v.repeat = ReadFloat(val, key, 0, SoundDescription::kMaxLength);
        else if (key == "vibratoDepth") v.vibratoDepth = ReadFloat(val, key, 0, 1);
        else if (key == "vibratoSpeed") v.vibratoSpeed = ReadFloat(val, key, 0, 1000);
        else if (key == "tremoloDepth") v.tremoloDepth = ReadFloat(val, key, 0, 1);
        else if (key == "tremoloSpeed") v.tremoloSpeed = ReadFloat(val, key, 0, 1000);
        else if (key == "duty") v.duty = ReadFloat(val, key, 0, 1);
        else if (key == "dutySweep") v.dutySweep = ReadFloat(val, key, -10, 10);
        else if (key == "noise") v.noise = ReadFloat(val, key, 0, 1);
        else if (key == "lowPass") v.lowPass = ReadFloat(val, key, 0, 24000);
        else if (key == "lowPassSlide") v.lowPassSlide = ReadFloat(val, key, -100, 100);
        else if (key == "highPass") v.highPass = ReadFloat(val, key, 0, 24000);
        else if (key == "volume" && !topLevel) v.volume = ReadFloat(val, key, 0, 1);
        else if (key == "seed") v.seed = static_cast<unsigned>(ReadFloat(val, key, 0, 1e9f));
        else if (topLevel && IsContainerKey(key)) continue;
        else if (key == "about" && val.is_string()) continue;
        else throw SoundDescriptionError("unknown key '" + key + "'");
    }
    // Checked after the loop because keys may come in any order and the voice is complete only
    // now.
    if (v.end() <= 0) throw SoundDescriptionError("a voice must last longer than 0 s");
    return v;
}

}  // namespace

float SoundDescription::length() const {
    float len = 0;
    // Voices overlap, so the latest end counts, not the sum: ends at 0.5 s and 1.2 s give 1.2 s.
    // No voices give 0.
    for (const Voice& v : voices) len = std::max(len, v.end());
    return len;
}

SoundDescription SoundDescription::FromJson(const Json& j) {
    if (!j.is_object()) throw SoundDescriptionError("a sound description must be a JSON object");
    SoundDescription d;
    if (auto it = j.find("sampleRate"); it != j.end()) {
        float rate = ReadFloat(*it, "sampleRate", 1, 1e6f);
        // ReadFloat() has only refused non-numbers and wild values; 22050 gets this far and is
        // refused here. Both rates are exact as floats, so comparing with != is reliable.
        if (rate != 44100 && rate != 48000) throw SoundDescriptionError("'sampleRate' must be 44100 or 48000");
        d.sampleRate = static_cast<int>(rate);
    }
    if (auto it = j.find("voices"); it != j.end()) {
        if (!it->is_array() || it->empty()) throw SoundDescriptionError("'voices' must be a non-empty list");
        if (it->size() > kMaxVoices)
            throw SoundDescriptionError("at most " + std::to_string(kMaxVoices) + " voices");
        // A voice key such as 'wave' beside the list would apply to no voice, so it is an error.
        for (auto key = j.begin(); key != j.end(); ++key)
            if (!IsContainerKey(key.key()))
                throw SoundDescriptionError("unknown key '" + key.key() + "' beside 'voices'");
        // Here 'volume' belongs to the whole sound and may reach 4. In the single-voice form it is
        // the voice's own and stops at 1, so a volume of 2 is accepted only beside a list.
        if (auto vol = j.find("volume"); vol != j.end()) d.volume = ReadFloat(*vol, "volume", 0, 4);
        unsigned index = 0;
        for (const Json& v : *it) d.voices.push_back(ReadVoice(v, false, index++));
    } else {
        d.voices.push_back(ReadVoice(j, true, 0));
        if (auto vol = j.find("volume"); vol != j.end()) d.voices[0].volume = ReadFloat(*vol, "volume", 0, 1);
    }
    // ReadFloat() limits each time value by itself; this limits the sound as a whole, by its last
    // voice to end.
    if (d.length() > kMaxLength)
        throw SoundDescriptionError("a sound may last at most " + std::to_string(kMaxLength) + " s");
    return d;
}

SoundDescription SoundDescription::Parse(const std::string& text) {
    // The false turns off the library's parse exceptions: bad text gives a discarded value, which
    // becomes a SoundDescriptionError like the other failures.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw SoundDescriptionError("not valid JSON");
    return FromJson(j);
}

}  // namespace engine
