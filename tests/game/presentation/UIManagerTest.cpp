#include <gtest/gtest.h>

#include "tests/game/flow/FlowFixture.h"

using namespace flowtest;

namespace {

// The level progress display: entry 0 of weaponUnlocksbByLevel holds child 0, under which child 1
// has the four block markers and child 2 the three weapon-unlock markers; ten bars.
struct ProgressWorld : FlowWorld {
    explicit ProgressWorld(int level) {
        config.extra = [this, level](engine::Scene& s) {
            UIManager& ui = *s.FindObjectOfType<UIManager>(true);
            s.FindObjectOfType<GameManager>(true)->levelNumber = level;
            auto& entry = Make(s, "WeaponUnlocks", &ui.gameObject(), false);
            auto& markers = Make(s, "Markers", &entry);
            Make(s, "Unused", &markers);
            WithChildren(s, "Blocks", 4, &markers).SetActive(true);
            WithChildren(s, "Weapons", 3, &markers).SetActive(true);
            ui.weaponUnlocksbByLevel = {&entry};
            for (int i = 0; i < 10; ++i) {
                auto& bar = Make(s, "Bar" + std::to_string(i), &ui.gameObject());
                bar.AddComponent<engine::Image>().color = engine::Color(0.2f, 0.2f, 0.2f, 1);
                bar.AddComponent<engine::Animation>().playAutomatically = false;
                ui.levelBars.emplace_back(bar.GetComponent<engine::Image>());
            }
        };
        Boot();  // on a first start the save file takes the scene's level counter
    }
    std::vector<int> Shown(const char* group) {
        std::vector<int> out;
        engine::Transform* g = Find("UI")->transform().Find(std::string("WeaponUnlocks/Markers/") + group);
        for (int i = 0; i < g->childCount(); ++i)
            if (g->GetChild(i)->gameObject().activeSelf()) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST(UIManager, LevelProgressShowsTheTenLevelBlockOfTheFortyLevelCycle) {
    struct Case {
        int level;
        int block;
        int position;  // 1..10
        std::vector<int> weaponMarker;
    };
    const Case cases[] = {
        {10, 0, 10, {0}}, {11, 1, 1, {1}}, {31, 3, 1, {}}, {40, 3, 10, {}}, {41, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ProgressWorld w(c.level);
        UIManager& ui = *w.Current().ui;
        EXPECT_TRUE(ui.weaponUnlocksbByLevel[0]->activeSelf());
        EXPECT_EQ(w.Shown("Blocks"), std::vector<int>{c.block});
        EXPECT_EQ(w.Shown("Weapons"), c.weaponMarker);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("bar " + std::to_string(i));
            engine::Image& bar = *ui.levelBars[i];
            const bool green = i < c.position - 1;
            EXPECT_EQ(bar.color.g == 1.0f, green);
            EXPECT_EQ(bar.gameObject().GetComponent<engine::Animation>()->IsPlaying("CurrentLevelBar"), i == c.position - 1);
        }
    }
}

TEST(UIManager, LevelCaptionAndSettingsButtonsFollowTheStore) {
    FlowWorld w;
    w.config.extra = [](engine::Scene& s) {
        UIManager& ui = *s.FindObjectOfType<UIManager>(true);
        ui.levelNumberTexts = {&Make(s, "Caption", &ui.gameObject()).AddComponent<engine::Text>()};
        for (int i = 0; i < 2; ++i) {
            ui.soundButtons.emplace_back(&Make(s, "Sound" + std::to_string(i), &ui.gameObject()));
            ui.vibrationButtons.emplace_back(&Make(s, "Vibration" + std::to_string(i), &ui.gameObject()));
        }
    };
    w.prefs().SetInt("vibration", 0);
    Level l = w.Boot();
    EXPECT_EQ(l.ui->levelNumberTexts[0]->text, "LEVEL 1");
    EXPECT_FALSE(l.ui->soundButtons[0]->activeSelf());
    EXPECT_TRUE(l.ui->soundButtons[1]->activeSelf());
    EXPECT_TRUE(l.ui->vibrationButtons[0]->activeSelf());
    EXPECT_FALSE(l.ui->vibrationButtons[1]->activeSelf());
    l.gm->ToggleSound();
    EXPECT_TRUE(l.ui->soundButtons[0]->activeSelf());
    EXPECT_FALSE(l.ui->soundButtons[1]->activeSelf());
}
