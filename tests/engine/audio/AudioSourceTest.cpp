/*
 * These tests check AudioSource from the game's side: a component plays clips by name, and the
 * result is seen in the null device's record of plays, in the mixer's voice count and in the
 * source's own state. World supplies a headless runtime, and clips are added to its library before
 * anything plays them. Time moves with runtime.Tick, and the expected counts rest on 120 ticks to
 * a second, so a clip of 0.25 s lasts 30 frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/core/SceneFile.h"

using namespace engine;
using audiotest::Flat;
using audiotest::World;

TEST(AudioSource, OneShotsAreRecordedWithTheirScaleAndOverlap) {
    World w;
    w.library.Add(Flat("short", 0.1f));
    w.library.Add(Flat("long", 0.3f));
    AudioSource& s = w.Source("SoundManager");
    s.volume = 0.8f;

    s.PlayOneShot("long", 0.5f);
    s.PlayOneShot("short", 1.0f);
    ASSERT_EQ(w.device().plays().size(), 2u);
    const auto& first = w.device().plays()[0];
    EXPECT_EQ(first.clip, "long");
    EXPECT_EQ(first.source, "SoundManager");
    EXPECT_TRUE(first.oneShot);
    EXPECT_FLOAT_EQ(first.volumeScale, 0.5f);
    // The recorded volume is the source's volume times the shot's scale: 0.8 * 0.5 = 0.4 here, and
    // 0.8 * 1.0 for the second play.
    EXPECT_FLOAT_EQ(first.volume, 0.4f);
    EXPECT_FLOAT_EQ(w.device().plays()[1].volume, 0.8f);
    EXPECT_EQ(w.audio.mixer().voiceCount(), 2u);

    // The short one ends first; the source keeps playing until the long one is over too.
    for (int i = 0; i < 15; ++i) w.runtime.Tick();
    // 15 ticks are 0.125 s, past the short clip's 0.1 s and well before the long one's 0.3 s.
    EXPECT_EQ(w.audio.mixer().voiceCount(), 1u);
    EXPECT_TRUE(s.isPlaying());
    const int more = w.FramesUntilSilent(s);
    // The ticks already made count too: 0.3 s is 36 frames from the start, so about 21 more are
    // expected.
    EXPECT_NEAR(15 + more, 0.3 * 120, 1.5);
}

TEST(AudioSource, PlayingEndsAfterTheClipLengthOverPitch) {
    struct Case {
        float seconds;
        float pitch;
        bool loop;
        int expectFrames;  // frames from the play; -1 = still playing
    };
    // Frames are seconds * 120 / pitch, so 0.25 s at pitch 2 gives 15 and at pitch 0.5 gives 60.
    const Case cases[] = {
        {0.25f, 1.0f, false, 30},
        {0.25f, 2.0f, false, 15},
        {0.25f, 0.5f, false, 60},
        {0.25f, 1.0f, true, -1},
    };
    for (const Case& c : cases) {
        World w;
        w.library.Add(Flat("clip", c.seconds));
        AudioSource& s = w.Source();
        s.clip = "clip";
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.Play();
        // The limit of 200 is far above the longest expected 60, so reaching it can only mean the
        // source is still playing, which is mapped to -1.
        const int frames = w.FramesUntilSilent(s, 200);
        EXPECT_EQ(frames == 200 ? -1 : frames, c.expectFrames) << c.seconds << "s pitch " << c.pitch;
    }
}

TEST(AudioSource, PlayRestartsTheMainClipAndStopSilencesEverything) {
    World w;
    w.library.Add(Flat("music", 1.0f));
    w.library.Add(Flat("hit", 1.0f));
    AudioSource& s = w.Source();
    s.clip = "music";
    s.Play();
    for (int i = 0; i < 60; ++i) w.runtime.Tick();
    EXPECT_NEAR(s.time(), 0.5f, 0.02f);
    s.Play();
    // The position is back at zero straight after Play, before any tick.
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
    EXPECT_EQ(w.audio.mixer().voiceCount(), 1u);  // restarted, not layered

    s.PlayOneShot("hit");
    // Stop has to end the one-shot as well as the main clip, hence no voices at all afterwards.
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(w.audio.mixer().voiceCount(), 0u);
}

TEST(AudioSource, VolumeAndMuteApplyToWhatIsAlreadyPlaying) {
    World w;
    w.library.Add(Flat("tone", 1.0f, 0.5f));
    AudioSource& s = w.Source();
    s.PlayOneShot("tone", 0.5f);
    w.runtime.Tick();

    std::vector<float> out(64);
    // Mixes by hand to hear the current level. The clip is flat, so one sample stands for the
    // whole block.
    auto level = [&] {
        w.audio.mixer().Mix(out.data(), 32, 2, 48000);
        return out[10];
    };
    // The clip's level 0.5 times the shot's scale 0.5, with the source at its default volume.
    EXPECT_FLOAT_EQ(level(), 0.25f);
    s.volume = 0.0f;  // the sound setting turned off
    // The test ticks after each change to the source and before mixing, so that the new setting
    // has reached the running voice.
    w.runtime.Tick();
    EXPECT_FLOAT_EQ(level(), 0.0f);
    EXPECT_TRUE(s.isPlaying());  // still running, unheard
    // The volume goes back up first, so the silence below can only come from mute.
    s.volume = 1.0f;
    s.mute = true;
    w.runtime.Tick();
    EXPECT_FLOAT_EQ(level(), 0.0f);
}

TEST(AudioSource, SilentSourceStillStartsEffectsAtVolumeZero) {
    World w;
    w.library.Add(Flat("ding", 0.1f));
    AudioSource& s = w.Source();
    s.volume = 0;
    s.PlayOneShot("ding", 0.7f);
    // A silent source is not skipped: its play is still recorded and its voice runs for the clip's
    // length, so code that counts plays or waits on isPlaying behaves the same with sound off.
    ASSERT_EQ(w.device().Count("ding"), 1);
    EXPECT_FLOAT_EQ(w.device().plays().back().volume, 0.0f);
    EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSource, PauseHoldsThePositionAndUnPauseResumes) {
    World w;
    w.library.Add(Flat("music", 1.0f));
    AudioSource& s = w.Source();
    s.clip = "music";
    s.Play();
    for (int i = 0; i < 12; ++i) w.runtime.Tick();
    s.Pause();
    const float at = s.time();
    // 30 ticks would move a running clip on by 0.25 s. The clip lasts 1 s, so it cannot have ended
    // by itself either.
    for (int i = 0; i < 30; ++i) w.runtime.Tick();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), at);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    w.runtime.Tick();
    EXPECT_GT(s.time(), at);
}

TEST(AudioSource, DisabledOrDestroyedSourcesFallSilentAndInactiveOnesDoNotPlay) {
    World w;
    w.library.Add(Flat("loop", 1.0f));
    AudioSource& a = w.Source("a");
    a.clip = "loop";
    a.loop = true;
    a.Play();
    a.gameObject().SetActive(false);
    // Deactivating the object drops the voice at once, without a tick. The destroyed source below
    // is checked only after one.
    EXPECT_EQ(w.audio.mixer().voiceCount(), 0u);
    a.Play();
    a.PlayOneShot("loop");
    EXPECT_EQ(w.device().totalPlays(), 1u);  // only the first Play

    AudioSource& b = w.Source("b");
    b.PlayOneShot("loop");
    w.runtime.activeScene().Destroy(b.gameObject());
    w.runtime.Tick();
    EXPECT_EQ(w.audio.mixer().voiceCount(), 0u);
}

TEST(AudioSource, UnknownClipPlaysNothingAndSaysSo) {
    World w;
    AudioSource& s = w.Source();
    s.PlayOneShot("noSuchSound");
    s.clip = "alsoMissing";
    s.Play();
    EXPECT_EQ(w.device().totalPlays(), 0u);
    EXPECT_FALSE(s.isPlaying());
    // The missing name must appear in the log. World silences only the echo, so the entry can
    // still be found.
    EXPECT_TRUE(w.runtime.log().Contains("noSuchSound"));
}

TEST(AudioSource, SceneFileNamesTheClipAndPlayOnAwakeStartsIt) {
    World w;
    w.library.Add(Flat("ambience", 2.0f));
    SceneFile::Load(w.runtime.activeScene(), nlohmann::json::parse(R"({
      "name": "Sound fixture",
      "objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "ambience", "volume": 0.3,
                                            "loop": true}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "ambience", "playOnAwake": false}]}
      ]})"));
    // Loading alone starts the sound, with no tick. Speaker does not mention playOnAwake and still
    // plays, so it is on by default, while Quiet turns it off.
    ASSERT_EQ(w.device().plays().size(), 1u);
    EXPECT_EQ(w.device().plays()[0].source, "Speaker");
    EXPECT_FLOAT_EQ(w.device().plays()[0].volume, 0.3f);
    EXPECT_TRUE(w.device().plays()[0].loop);

    // A copy names the same clip and plays it on its own.
    GameObject& copy = w.runtime.activeScene().Instantiate(*w.runtime.activeScene().Find("Speaker"));
    EXPECT_EQ(w.device().plays().size(), 2u);
    EXPECT_EQ(copy.GetComponent<AudioSource>()->clip.name(), "ambience");
}

namespace {
// Stands in for a game component with one clip and a variant list.
class ClipHolder : public Component {
    COMPONENT(ClipHolder)
public:
    AudioClipRef single;
    std::vector<AudioClipRef> variants;
    // The same visit serves loading and dumping, so a field left out here would be neither read
    // from a scene file nor written back. The member names are the keys used in the JSON below.
    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        VISIT(v, single);
        VISIT(v, variants);
    }
};
}  // namespace

TEST(AudioClipRef, ClipFieldsAndListsLoadDumpAndResolveByName) {
    World w;
    // The type must be registered before the load, which finds the component by its "type" name.
    w.runtime.types().Register<ClipHolder>();
    w.library.Add(Flat("hit/0", 0.1f));
    w.library.Add(Flat("hit/1", 0.2f));
    w.library.Add(Flat("boom", 0.3f));
    GameObject& go = SceneFile::LoadObject(w.runtime.activeScene(), nlohmann::json::parse(R"(
        {"name": "Manager", "components": [{"type": "ClipHolder", "single": "boom",
                                            "variants": ["hit/0", "hit/1"]}]})"));
    auto* holder = go.GetComponent<ClipHolder>();
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->variants.size(), 2u);
    EXPECT_EQ(holder->variants[1].Resolve(w.library)->name(), "hit/1");
    EXPECT_FLOAT_EQ(holder->single.Resolve(w.library)->length(), 0.3f);

    const auto dump = SceneFile::Dump(go);
    EXPECT_EQ(dump["components"][0]["single"], "boom");
    EXPECT_EQ(dump["components"][0]["variants"], nlohmann::json::array({"hit/0", "hit/1"}));

    // Renaming through a load drops the old clip.
    holder->single.SetName("hit/0");
    EXPECT_EQ(holder->single.Resolve(w.library)->name(), "hit/0");
    EXPECT_EQ(w.library.Group("hit").size(), 2u);
}
