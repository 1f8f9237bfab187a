// PLAY on the shipped screens goes through the opponent search: a face and name while
// searching, then the opponent stored, shown in the play panel, and the run started.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/PlayerPrefs.h"
#include "game/meta/RandomOpponent.h"
#include "game/meta/SetOpponentInfo.h"
#include "tests/support/MetaWorld.h"

using metatest::MetaWorld;

namespace {

// An empty list gives false, so a name list that was never filled fails the checks below.
bool In(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Taps PLAY, watches the search in small steps of game time, then compares the stored opponent
// with what the play panel shows. Each seed builds its own world, so the same checks run over
// three random sequences.
TEST(RandomOpponent, PlaySearchesTwoOrThreeSecondsThenStartsTheRunAgainstTheFoundOpponent) {
    for (uint64_t seed : {3u, 4u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MetaWorld w(seed);
        // The base for the rank check below: from 100 the opponent has to land on 80 to 119.
        w.prefs().SetInt("PlayerRank", 100);
        ASSERT_TRUE(w.Tap("/PlayPanel/PlayButton"));
        ASSERT_TRUE(w.Shown("/OpponentScreens/Search"));
        EXPECT_EQ(w.gm().gameState, GameManager::GameState::HomeScreen);
        EXPECT_FALSE(w.Shown("/OpponentScreens/InPlay/Panel"));
        w.Run(1.9f);
        EXPECT_EQ(w.gm().gameState, GameManager::GameState::HomeScreen) << "searching for 2 s at least";
        EXPECT_EQ(w.TextOf("/OpponentScreens/Search/Searching"), "SEARCHING...");
        float waited = 1.9f;
        // The 5 s limit ends the loop if the run never starts, and the state check after it then
        // fails. With steps of 0.05 s, waited can exceed the true delay by up to one step.
        while (w.gm().gameState == GameManager::GameState::HomeScreen && waited < 5) {
            w.Run(0.05f);
            waited += 0.05f;
        }
        EXPECT_EQ(w.gm().gameState, GameManager::GameState::Running);
        EXPECT_GE(waited, 2.45f);
        EXPECT_LE(waited, 3.6f);

        // The default of -1 makes a face that was never stored fail the range check.
        const int face = w.prefs().GetInt("AiFaceNumber", -1);
        const std::string name = w.prefs().GetString("AiName");
        ASSERT_GE(face, 0);
        ASSERT_LT(face, 6);
        RandomOpponent& search = *w.Find("/OpponentScreens/Search").GetComponent<RandomOpponent>();
        // Faces 0 to 2 go with boyNames and 3 to 5 with girlNames, so face 4 needs a girl's name.
        EXPECT_TRUE(In(face <= 2 ? search.boyNames : search.girlNames, name)) << face << " " << name;
        const int rank = w.prefs().GetInt("OpponentRank");
        EXPECT_GE(rank, 80);
        EXPECT_LT(rank, 120);
        EXPECT_TRUE(w.Shown("/OpponentScreens/InPlay/Panel"));
        EXPECT_EQ(w.TextOf("/OpponentScreens/InPlay/Panel/Name"), name);
        // Goes over all six faces, so a second face left showing fails as well.
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(w.Shown("/OpponentScreens/InPlay/Panel/Face" + std::to_string(f)), f == face);
        w.Run(0.5f);
        EXPECT_FALSE(w.Shown("/OpponentScreens/Search")) << "the search screen leaves once the run starts";
    }
}

TEST(RandomOpponent, BoysFacesGetBoysNames) {
    MetaWorld w;
    RandomOpponent& search = *w.Find("/OpponentScreens/Search").GetComponent<RandomOpponent>();
    bool sawBoy = false, sawGirl = false;
    for (int i = 0; i < 60; ++i) {
        search.GenerateAIRandomFace();
        const bool boy = search.randomFaceNumber <= 2;
        (boy ? sawBoy : sawGirl) = true;
        EXPECT_TRUE(In(boy ? search.boyNames : search.girlNames, search.opponentName)) << search.randomFaceNumber;
        EXPECT_TRUE(search.AIfaces[search.randomFaceNumber]->activeSelf());
    }
    // Both kinds must have come up in the 60 draws, or one name list would have gone unchecked.
    EXPECT_TRUE(sawBoy && sawGirl);
}
