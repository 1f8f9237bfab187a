/*
 * Checks the flying rewards from launch to payout: souls and gems leaving the level-complete
 * panels, a fan of reward gems, bursting coins, and a skull that feeds a slider. Each test builds
 * a small scene by hand, starts the flights, then ticks the runtime and watches counters and
 * object lifetimes. The level-complete tests read the ad manager's interstitial counter as the
 * sign that a restart was asked for, and a changed GameManager id as the sign that it took place.
 * Objects are built hidden where their components need references or siblings before their first
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/meta/CoinMoveToTarget.h"
#include "game/meta/MoveSkullToOrangePart.h"
#include "game/meta/RewardGemMovement.h"
#include "game/meta/SkullMoveToTarget.h"
#include "game/powers/SliderHandler.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

// The length of one tick in seconds; it turns a frame number into a time and sets the timing
// tolerance.
constexpr float kFrame = 1.0f / 120.0f;

// A hidden flight template beside a launcher, flying to a counter up and to the right.
SkullMoveToTarget& FlightTemplate(engine::Scene& s, CollectSoulAtLC& launcher, CollectSoulAtLC::CollectionType type) {
    // Counter and template go under the launcher's own parent, which is where Spawned later looks
    // for the copies.
    engine::GameObject* panel = &launcher.transform().parent()->gameObject();
    auto& counter = Make(s, std::string(launcher.gameObject().name()) + "Counter", panel);
    counter.transform().SetPosition({300, 800, 0});
    // Created inactive, so the template itself never flies; the launcher gets it through
    // animatedSoulLC and copies it.
    auto& flight = Make(s, std::string(launcher.gameObject().name()) + "Template", panel, false);
    auto& f = flight.AddComponent<SkullMoveToTarget>();
    f.collectionType = type;
    f.target = &counter.transform();
    launcher.collectionType = type;
    launcher.animatedSoulLC = &f;
    return f;
}

// The copies a launcher has spawned so far, in spawn order (the template excluded).
std::vector<SkullMoveToTarget*> Spawned(const CollectSoulAtLC& launcher) {
    // Searches the whole panel, hidden objects included, and filters by type and name. The name
    // test also drops the template of another launcher on the same panel, so it relies on copies
    // not ending in "Template".
    std::vector<SkullMoveToTarget*> out;
    SkullMoveToTarget* tmpl = launcher.animatedSoulLC.get();
    for (SkullMoveToTarget* f : tmpl->transform().parent()->gameObject().GetComponentsInChildren<SkullMoveToTarget>(true))
        if (f != tmpl && f->collectionType == tmpl->collectionType && !f->gameObject().name().ends_with("Template")) out.push_back(f);
    return out;
}

// A booted level with one soul launcher and one gem launcher ready to fly. The scene hook has to
// be set before Boot, which is why both happen in the constructor in this order.
struct FlightWorld : FlowWorld {
    FlightWorld() {
        config.extra = [](engine::Scene& s) {
            GameManager& gm = *s.FindObjectOfType<GameManager>(true);
            FlightTemplate(s, *gm.collectSoulRefsAtLC[0], CollectSoulAtLC::CollectionType::Soul);
            FlightTemplate(s, *gm.newCollectSoulNGemRefsAtLC[0], CollectSoulAtLC::CollectionType::Gem);
        };
        level = Boot();
        // The souls-and-gems panel has to be active for its launcher to run; the tests call the
        // collect methods directly and open no panel themselves.
        level.gm->soulNGemsPanelsAtLC[1]->SetActive(true);
    }
    Level level;
    int Interstitials() const { return AdManager::instance->interstitialRequests; }
};

}  // namespace

// Ticks frame by frame, noting when each copy appears and how many souls had been paid when the
// restart was asked for. The loop stops at that request or after 600 frames, which is 5 s.
TEST(CollectSoulAtLC, SevenSoulsFlyOneByOneAndTheSeventhArrivalRestarts) {
    FlightWorld w;
    GameManager& gm = *w.level.gm;
    // The id is copied now because the restart replaces this GameManager; afterwards the test goes
    // through Current() and leaves gm alone.
    const uint64_t firstId = gm.GetInstanceID();
    CollectSoulAtLC& launcher = *gm.collectSoulRefsAtLC[0];
    gm.currentLevelSoulCount = 7;
    const int soulsBefore = PowerUpgradeManager::instance->soulCount;
    const int adsBefore = w.Interstitials();
    gm.OnCollectSouls();

    std::vector<float> spawnedAt;
    std::vector<int> patterns;
    // Stays -1 until the interstitial counter rises, so a restart that never comes fails the
    // comparison with 7.
    int arrivedWhenRestartAsked = -1;
    for (int frame = 1; frame <= 600 && arrivedWhenRestartAsked < 0; ++frame) {
        w.runtime.Tick();
        auto flights = Spawned(launcher);
        // Only indices beyond those already recorded are new. This holds as long as arrived copies
        // stay under the panel; if they were removed, the list would shrink and later flights
        // would be missed.
        for (size_t i = spawnedAt.size(); i < flights.size(); ++i) {
            spawnedAt.push_back(frame * kFrame);
            patterns.push_back(flights[i]->followPattern);
        }
        if (w.Interstitials() > adsBefore) arrivedWhenRestartAsked = PowerUpgradeManager::instance->soulCount - soulsBefore;
    }
    ASSERT_EQ(spawnedAt.size(), 7u);
    // The first flight is due at 0.25 s and the seventh at 0.55 s; one and a half frames of slack
    // absorb the rounding to whole ticks.
    for (size_t i = 0; i < spawnedAt.size(); ++i)
        EXPECT_NEAR(spawnedAt[i], 0.2f + 0.05f * static_cast<float>(i + 1), 1.5f * kFrame) << "flight " << i;
    // The pattern is the flight's index modulo 3, so the seventh flight starts again at 0.
    EXPECT_EQ(patterns, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // Each arrival paid one soul; only the seventh asked for the restart.
    EXPECT_EQ(arrivedWhenRestartAsked, 7);
    EXPECT_EQ(w.Interstitials(), adsBefore + 1);
    w.Run(1.2f);
    EXPECT_NE(w.Current().gmId(), firstId);
}

// Up to 300 gems fly in fives, more than that in fifties. 300 gives 60 flights of 5, while 301
// gives 6 flights of 50 and leaves one gem that no flight carries.
TEST(CollectSoulAtLC, GemCountsSplitIntoFlightsOfFiveOrFifty) {
    struct Case {
        int gems;
        int flights;
        int perFlight;
    };
    for (const Case c : {Case{300, 60, 5}, Case{301, 6, 50}, Case{120, 24, 5}}) {
        SCOPED_TRACE(std::to_string(c.gems) + " gems");
        FlightWorld w;
        GameManager& gm = *w.level.gm;
        const uint64_t firstId = gm.GetInstanceID();
        CollectSoulAtLC& launcher = *gm.newCollectSoulNGemRefsAtLC[0];
        gm.AddCoin(1000);
        gm.currentLevelGemCount = c.gems;
        gm.OnCollectGems();
        EXPECT_EQ(gm.coinCount, 1000 + c.gems);  // paid at once, the flights only count up the text

        // Waits for arrivals, not launches, with a limit of 2400 ticks (20 s) so that a lost
        // flight ends in a failure and not in an endless loop.
        int frames = 0;
        while (gm.tempAnimatedGemCount < c.flights && frames++ < 2400) w.runtime.Tick();
        auto flights = Spawned(launcher);
        ASSERT_EQ(flights.size(), static_cast<size_t>(c.flights));
        for (SkullMoveToTarget* f : flights) EXPECT_EQ(f->GemCollectAmount, c.perFlight);
        EXPECT_EQ(gm.animatedGemCount, c.flights);
        // For 301 gems this is 300, one short of what was paid.
        EXPECT_EQ(gm.tempGemCount, c.flights * c.perFlight);
        // The text must still end on the full purse: with 301 gems it reads 1301, although the
        // flights add up to 300.
        EXPECT_EQ(w.level.ui->coinText->text, std::to_string(gm.coinCount));
        w.Run(1.3f);
        EXPECT_NE(w.Current().gmId(), firstId);
    }
}

// A launcher that spawns nothing has no last arrival to trigger the restart, so the request has to
// come another way, and exactly once. The third case mixes both: an empty soul launcher must not
// restart while gems are still flying.
TEST(CollectSoulAtLC, CollectingWithNothingToFlyStillRestartsOnce) {
    struct Case {
        const char* name;
        int gems;
        bool collectGems;     // the souls-and-gems panel's control rather than the souls panel's
        bool soulsBesideGems;  // a soul launcher with nothing to fly beside a gem launcher that flies
    };
    const Case cases[] = {
        {"no souls", 50, false, false},
        {"fewer gems than one flight", 3, true, false},
        {"no souls beside gem flights", 50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        // The hook keeps a reference to c and must run while this case is current; Boot below does
        // so within the same pass of the loop.
        w.config.extra = [&c](engine::Scene& s) {
            GameManager& gm = *s.FindObjectOfType<GameManager>(true);
            FlightTemplate(s, *gm.newCollectSoulNGemRefsAtLC[0], CollectSoulAtLC::CollectionType::Gem);
            // Puts the soul launcher in the gem list too, so collecting gems starts both
            // launchers.
            if (c.soulsBesideGems) gm.newCollectSoulNGemRefsAtLC.emplace_back(gm.collectSoulRefsAtLC[0]);
        };
        Level l = w.Boot();
        GameManager& gm = *l.gm;
        const uint64_t firstId = gm.GetInstanceID();
        gm.soulNGemsPanelsAtLC[1]->SetActive(true);
        gm.currentLevelSoulCount = 0;
        gm.currentLevelGemCount = c.gems;
        const int adsBefore = AdManager::instance->interstitialRequests;
        if (c.collectGems) gm.OnCollectGems();
        else gm.OnCollectSouls();

        int frames = 0;
        while (AdManager::instance->interstitialRequests == adsBefore && frames++ < 600) w.runtime.Tick();
        ASSERT_EQ(AdManager::instance->interstitialRequests, adsBefore + 1) << "no restart was asked for";
        // Gem flights still in the air hold the restart back until the last one arrives.
        if (c.soulsBesideGems) {
            // 50 gems make 10 flights of 5, and all ten have to be in when the request comes.
            EXPECT_EQ(gm.tempAnimatedGemCount, 10);
        }
        // Runs on after the first request, as a second one from the other launcher could come a
        // little later.
        w.Run(0.4f);
        EXPECT_EQ(AdManager::instance->interstitialRequests, adsBefore + 1) << "restart asked for twice";
        w.Run(0.8f);
        EXPECT_NE(w.Current().gmId(), firstId);
    }
}

// Builds four gems under a hidden parent, shows them together and checks the stagger, the launch
// and the end of the flight.
TEST(RewardGemMovement, OneMemberStaggersItsGroupAndEachFliesAfterItsDelay) {
    FlowWorld w;
    w.Boot();
    engine::Scene& s = w.runtime.activeScene();
    auto& target = Make(s, "GemCounter");
    target.transform().SetPosition({400, 900, 0});
    // Hidden until all four gems exist, so that the one carrying the switch finds the complete
    // group when it starts.
    auto& fan = Make(s, "Fan", nullptr, false);
    std::vector<RewardGemMovement*> gems;
    for (int i = 0; i < 4; ++i) {
        auto& gem = Make(s, "Gem" + std::to_string(i), &fan);
        gem.AddComponent<engine::Rigidbody>().SetIsKinematic(true);  // the fan holds still until it flies
        gem.AddComponent<engine::BoxCollider>();
        auto& g = gem.AddComponent<RewardGemMovement>();
        g.target = &target.transform();
        g.setDelayTime = i == 2;  // any member may carry the switch
        gems.push_back(&g);
    }
    fan.SetActive(true);
    w.runtime.Tick();
    for (int i = 0; i < 4; ++i) {
        // Delays grow by 0.03 s per sibling: 0, 0.03, 0.06 and 0.09. The path is the index plus
        // one, modulo 3.
        EXPECT_FLOAT_EQ(gems[i]->delay, 0.03f * static_cast<float>(i));
        EXPECT_EQ(gems[i]->pathID, (std::vector<int>{1, 2, 0, 1})[i]);
    }
    // With the tick before it, about 0.083 s have passed: enough for the first gem to be under
    // way, too little for the fourth.
    w.Run(0.075f);
    EXPECT_NE(gems[0]->transform().position(), engine::Vector3(0, 0, 0));
    // A gem loses its Rigidbody when it takes off, so physics no longer competes with the scripted
    // path; the waiting gem still has its own.
    EXPECT_EQ(gems[0]->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(gems[3]->transform().position(), engine::Vector3(0, 0, 0));  // still waiting its 0.09 s
    EXPECT_NE(gems[3]->gameObject().GetComponent<engine::Rigidbody>(), nullptr);
    w.Run(3);
    // Arrived gems are switched off and not destroyed, so these plain pointers can still be read.
    for (RewardGemMovement* g : gems) EXPECT_FALSE(g->gameObject().activeSelf());
}

// Samples the coins twice: during the burst, when they still have their bodies and nothing is
// paid, and after the flight, when they are gone.
TEST(CoinMoveToTarget, BurstingCoinsDropTheirPhysicsAndPayTwentyEachOnArrival) {
    FlowWorld w;
    Level l = w.Boot();
    engine::Scene& s = w.runtime.activeScene();
    auto& purse = Make(s, "Purse");
    purse.transform().SetPosition({2, 6, 3});
    std::vector<engine::Ref<engine::GameObject>> coins;
    for (int i = 0; i < 3; ++i) {
        // Inactive until the body and the target are assigned, so the component does not start
        // with either one unset.
        auto& coin = Make(s, "Coin" + std::to_string(i), nullptr, false);
        auto& c = coin.AddComponent<CoinMoveToTarget>();
        c.rb = &coin.AddComponent<engine::Rigidbody>();
        coin.AddComponent<engine::BoxCollider>();
        c.targetTransform = &purse.transform();
        coin.SetActive(true);
        // A Ref turns false once its object is destroyed; a plain pointer could not show that the
        // coin is gone.
        coins.emplace_back(&coin);
    }
    const int before = l.gm->coinCount;
    w.Run(0.45f);  // the burst lasts at least 0.5 s
    for (auto& coin : coins) {
        ASSERT_TRUE(coin);
        EXPECT_NE(coin->GetComponent<engine::Rigidbody>(), nullptr);
    }
    EXPECT_EQ(l.gm->coinCount, before);
    w.Run(2.5f);
    for (auto& coin : coins) EXPECT_FALSE(coin) << "an arrived coin is removed";
    // Three coins at 20 each make 60, and the coin text has to agree with the purse.
    EXPECT_EQ(l.gm->coinCount, before + 60);
    EXPECT_EQ(l.ui->coinText->text, std::to_string(before + 60));
}

// Follows one icon until it destroys itself, then looks for the blast it left behind and waits for
// that to go too.
TEST(MoveSkullToOrangePart, SkullGrowsFadesIntoAnEndPointAndFeedsTheBar) {
    FlowWorld w;
    w.Boot();
    engine::Scene& s = w.runtime.activeScene();
    auto& points = Make(s, "EndPoints");
    for (int i = 0; i < 3; ++i) Make(s, "Point" + std::to_string(i), &points).transform().SetPosition({100.0f * i, 500, 0});
    auto& blast = Make(s, "SkullBlast", nullptr, false);
    auto& bar = Make(s, "Bar").AddComponent<SliderHandler>();
    auto& skull = Make(s, "Skull", nullptr, false);
    skull.transform().SetPosition({50, 0, 0});
    skull.transform().SetLocalScale({2, 2, 2});
    auto& icon = skull.AddComponent<MoveSkullToOrangePart>();
    icon.skullTargetPointsParent = &points.transform();
    icon.skullBlastParticle = &blast;
    icon.sliderHandler = &bar;
    icon.skullImage = &skull.AddComponent<engine::Image>();
    engine::Ref<engine::GameObject> ref(&skull);
    // Without souls in the purse the bar could not show the added one, and the count below would
    // not rise.
    PowerUpgradeManager::instance->soulCount = 10;  // the bar never shows more than the purse
    const int soulsBefore = bar.soulCount;
    skull.SetActive(true);
    w.runtime.Tick();
    // The icon starts at scale 2 and aims for 3.
    EXPECT_FLOAT_EQ(icon.targetScale.x, 3.0f);
    EXPECT_GE(icon.timer, 0.04f);
    // Copied before the flight, since the icon and its targetedPoint cannot be read once the
    // object is destroyed.
    const engine::Vector3 end = icon.targetedPoint->position();

    float largest = 0;
    int frames = 0;
    while (ref && frames++ < 1200) {
        // Measured before the tick, because the tick may destroy the icon; the loop condition has
        // just confirmed that it exists.
        largest = std::max(largest, ref->transform().localScale().x);
        w.runtime.Tick();
    }
    ASSERT_FALSE(ref) << "the icon never arrived";
    EXPECT_GT(largest, 2.0f);  // grew on the way before shrinking away
    EXPECT_EQ(bar.soulCount, soulsBefore + 1);
    EXPECT_TRUE(w.runtime.log().Contains("Soul Added . . . . "));
    std::vector<engine::GameObject*> bursts;
    // Finds copies by name prefix among the root objects and leaves out the template, which is a
    // root itself.
    for (engine::GameObject* r : s.roots())
        if (r != &blast && r->name().rfind("SkullBlast", 0) == 0) bursts.push_back(r);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_LT(engine::Vec::Distance(bursts[0]->transform().position(), end), 0.5f);
    // Tracks the copy's lifetime, as the plain pointer in bursts says nothing about whether the
    // object still exists.
    engine::Ref<engine::GameObject> burst(bursts[0]);
    w.Run(0.6f);
    EXPECT_FALSE(burst) << "the burst is removed 0.5 s later";
}
