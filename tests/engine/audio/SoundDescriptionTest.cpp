/*
 * Feeds JSON recipes to the sound parser and listens to what the synthesizer makes of them. Parse
 * either throws SoundDescriptionError or returns a description, which Render turns into a clip.
 * The synth tests then judge the raw samples: sign changes stand for pitch, and the largest
 * absolute value stands for loudness.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundDescription.h"
#include "engine/audio/SoundSynth.h"

using namespace engine;

TEST(SoundDescription, BadRecipesAreRejectedNamingTheProblem) {
    // A recipe that must fail, and a fragment its error text must contain, matched
    // case-sensitively.
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"([1, 2])", "JSON object"},
        {R"({"wave": "sqare"})", "wave"},
        {R"({"wave": "sine", "frequncy": 440})", "frequncy"},
        {R"({"wave": "sine", "frequency": -5})", "frequency"},
        {R"({"wave": "sine", "decay": "long"})", "decay"},
        {R"({"wave": "sine", "sustain": 0, "decay": 0})", "longer than 0"},
        {R"({"wave": "sine", "sustain": 9, "decay": 9})", "at most"},
        {R"({"sampleRate": 22050, "wave": "sine"})", "sampleRate"},
        {R"({"voices": []})", "voices"},
        {R"({"voices": [{"wave": "sine"}], "frequency": 300})", "beside 'voices'"},
        {R"({"voices": [{"wave": "sine", "volume": 7}]})", "volume"},
        {"{not json", "JSON"},
    };
    for (const Case& c : cases) {
        try {
            SoundDescription::Parse(c.json);
            // A non-fatal failure, so one wrongly accepted recipe does not hide the cases after
            // it.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const SoundDescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

TEST(SoundSynth, VoicesSoundAtTheirPitchAndStartAfterTheirDelay) {
    // The first voice fills 0 to 1 s and the second 1.5 to 2 s, so the clip has to last 1.5 + 0.5
    // = 2 s.
    SoundDescription d = SoundDescription::Parse(R"({"voices": [
        {"wave": "sine", "frequency": 441, "sustain": 1, "decay": 0, "volume": 1},
        {"wave": "square", "delay": 1.5, "frequency": 882, "sustain": 0.5, "decay": 0, "volume": 1}]})");
    auto clip = SoundSynth::Render("two", d);
    ASSERT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 2.0f, 1e-3f);

    // Counts sign changes between two times in seconds. Zero counts as non-negative, so pure
    // silence gives none.
    auto crossings = [&](double from, double to) {
        int n = 0;
        const auto& s = clip->data();
        for (size_t i = static_cast<size_t>(from * 44100) + 1; i < static_cast<size_t>(to * 44100); ++i)
            if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
        return n;
    };
    // A wave crosses zero twice per cycle: 441 Hz over 1 s gives 882, and 882 Hz over 0.5 s gives
    // 882 as well.
    EXPECT_NEAR(crossings(0.0, 1.0), 2 * 441, 2);
    EXPECT_EQ(crossings(1.05, 1.45), 0);  // the gap between the voices is silent
    EXPECT_NEAR(crossings(1.5, 2.0), 882, 2);
    EXPECT_LE(clip->Peak(), 1.0f);
}

TEST(SoundSynth, SlideAndEnvelopeShapeTheSound) {
    // One octave up per second: the second half of a 1 s sweep crosses zero more often.
    auto sweep = SoundSynth::Render("sweep", SoundDescription::Parse(
        R"({"wave": "triangle", "frequency": 200, "slide": 1, "sustain": 1, "decay": 0, "volume": 1})"));
    const auto& s = sweep->data();
    int first = 0, second = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) (i < s.size() / 2 ? first : second)++;
    // The pitch is 200 * 2^t, and its integral from 0 to 0.5 s is about 119.5 cycles. The second
    // half holds about 169, a ratio of 1.41, hence the 1.3 below.
    EXPECT_NEAR(first / 2.0, 200 * (std::sqrt(2.0) - 1) / std::log(2.0), 3);
    EXPECT_GT(second, first * 1.3);

    // Attack rises from silence, decay falls to it.
    auto env = SoundSynth::Render("env", SoundDescription::Parse(
        R"({"wave": "square", "frequency": 100, "attack": 0.5, "sustain": 0, "decay": 0.5, "volume": 1})"));
    // Loudest sample within 20 ms either side of t. Keep t between 0.02 and 0.98, or the window
    // leaves the 1 s clip.
    auto peakAround = [&](double t) {
        float p = 0;
        for (size_t i = static_cast<size_t>((t - 0.02) * 44100); i < static_cast<size_t>((t + 0.02) * 44100); ++i)
            p = std::max(p, std::abs(env->data()[i]));
        return p;
    };
    EXPECT_LT(peakAround(0.05), 0.15f);
    EXPECT_GT(peakAround(0.5), 0.7f);
    // The window opens at 0.95 s, where a straight fall from 1 would still be at 0.1, so the bound
    // asks for a steeper decay.
    EXPECT_LT(peakAround(0.97), 0.05f);
}
