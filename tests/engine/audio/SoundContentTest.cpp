/*
 * These tests check the game's own sounds rather than the engine: a fresh World's library already
 * offers them, and the tests look them up by name, render them and measure the samples. Names that
 * the game uses must exist, effects must be audible, short and unlike each other, and music must
 * loop cleanly and stay quieter. One test loads its own folder to see how a bad description is
 * handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "AudioTestSupport.h"

using namespace engine;

namespace {

// Every clip the game's sound manager, animation events and enemy voices name.
const std::vector<std::string> kEffectClips = {
    "levelCompleteSound", "gameoverSound",     "scissorSound",          "hammerSound",
    "headExplodeSound",   "chokeSound",        "enemyDieSound",         "confettieSound",
    "treasureChestOpenSound", "shakeBoxSound", "breakGlassSound",       "thumpSound",
    "sliderSound",        "lighterSound",      "fireSound",             "magicPoofSound",
    "waterSplashSound",   "toiletFlushSound",  "flatMachineSound",      "beeSound",
    "beeStingSound",      "biteSound",         "TNTExplosionSound",     "monsterPlantBiteSound",
    "buttonClickSound",   "searchingSound",    "panelScaleInSound",     "riseRewardSound",
    "slotSpinSound",      "slotPowerSetSound", "tingSound",             "gunShotSound",
    "upgradePanelSound",  "enemy/chokeSound",  "enemy/thudSound",       "enemy/dieSound",
    "enemy/screamSound"};
// Each entry is a group, not a clip: its variants are named below it, and a group needs at least
// two.
const std::vector<std::string> kVariantLists = {
    "pinStabSounds",       "knifeSlashSounds",       "punchSounds",       "groundTouchSounds",
    "stabHurtSounds",      "lavaAcidBurnSounds",     "enemy/stabHurtSounds", "enemy/holdSounds",
    "enemy/laughSounds"};

// Normalised correlation over the common start: near 1 for the same sound at another level.
double Similarity(const AudioClip& a, const AudioClip& b) {
    // Clips may differ in length, so only the part both have is compared, sample by sample from
    // the start with no shift.
    const size_t n = std::min(a.samples(), b.samples());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a.data()[i]) * b.data()[i];
        aa += static_cast<double>(a.data()[i]) * a.data()[i];
        bb += static_cast<double>(b.data()[i]) * b.data()[i];
    }
    // Dividing by both energies removes loudness: if b is a at half level, the sums are 0.5, 1 and
    // 0.25, giving 0.5 / 0.5 = 1. The absolute value makes an inverted copy count as the same
    // sound. A silent clip gives 0 instead of a division by zero.
    return aa > 0 && bb > 0 ? std::abs(ab) / std::sqrt(aa * bb) : 0;
}

}  // namespace

TEST(SoundContent, EveryNamedClipAndVariantListExists) {
    audiotest::World w;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(w.library.errors().empty()) << w.library.errors().front().file << ": "
                                            << w.library.errors().front().message;
    for (const auto& name : kEffectClips) EXPECT_TRUE(w.library.Has(name)) << name;
    for (const auto& list : kVariantLists) EXPECT_GE(w.library.Group(list).size(), 2u) << list;
}

TEST(SoundContent, EveryDescriptionYieldsAnAudibleDistinctClip) {
    audiotest::World w;
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const auto& name : w.library.Names()) {
        if (name.starts_with("music/")) continue;  // the loops have their own test
        auto clip = w.library.Find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->Peak(), 0.1f) << name;
        EXPECT_GT(clip->Rms(), 0.01f) << name;
        EXPECT_LE(clip->length(), 3.0f) << name;  // effects, not music
        clips.push_back(clip);
    }
    // Without this the comparison of pairs below would pass on a list that is empty or too short.
    ASSERT_GE(clips.size(), kEffectClips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j)
            EXPECT_LT(Similarity(*clips[i], *clips[j]), 0.9) << clips[i]->name() << " vs " << clips[j]->name();
}

TEST(SoundContent, BrokenDescriptionIsSkippedAndTheRestLoad) {
    audiotest::World w;
    // The process id keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("voodoria_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "set");
    std::ofstream(dir / "good.json") << R"({"wave": "sine", "frequency": 300})";
    std::ofstream(dir / "set" / "0.json") << R"({"wave": "noise"})";
    // This is well-formed JSON, so it is the frequency value that gets it refused, not the
    // parsing.
    std::ofstream(dir / "bad.json") << R"({"wave": "sine", "frequency": 1e9})";
    std::ofstream(dir / "notes.txt") << "not a sound";
    const size_t before = w.library.errors().size();
    // good.json and set/0.json count. The text file is passed over without adding an error, as the
    // next check shows.
    EXPECT_EQ(w.library.LoadDirectory(dir), 2u);
    ASSERT_EQ(w.library.errors().size(), before + 1);
    EXPECT_NE(w.library.errors().back().file.find("bad.json"), std::string::npos);
    EXPECT_TRUE(w.library.Find("good"));
    EXPECT_TRUE(w.library.Find("set/0"));
    EXPECT_FALSE(w.library.Find("bad"));
    std::filesystem::remove_all(dir);
}

TEST(SoundContent, MusicLoopsLastWholeBarsAndSitUnderTheEffects) {
    audiotest::World w;
    for (const char* name : {"music/home", "music/play"}) {
        SCOPED_TRACE(name);
        auto clip = w.library.Find(name);
        ASSERT_TRUE(clip);
        // Four bars at 120 beats a minute, so the loop joins on the beat.
        EXPECT_NEAR(static_cast<double>(clip->samples()) / clip->frequency(), 8.0, 0.001);
        EXPECT_GT(clip->Peak(), 0.1f);
        EXPECT_LT(clip->Peak(), 0.6f);
        // Every note has ended by the loop point: no click where it starts again.
        EXPECT_LT(std::fabs(clip->data().back()), 0.01f);
    }
}
