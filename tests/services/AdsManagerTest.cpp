/*
 * Runs AdsManager inside a ServicesWorld whose ad service is FakeAdMediation, so each test decides
 * whether ads load, display and finish. Requests go from the manager to the fake, and the fake
 * answers through its listener within the same call. Time moves when a test calls Advance, which
 * makes pacing and retries repeatable. Results are read from the fake's counters, the recorded
 * events, the stored data and the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/LinkOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/services/ServicesWorld.h"

using servicestest::ServicesWorld;

namespace {

// One interstitial request on a case's timeline. Requests must be listed in rising order of time,
// because the loop advances by the difference from the previous one.
struct Request {
    float at;        // real seconds since start
    bool shown;      // an interstitial is shown
    bool ignoreDelay = false;
};

}  // namespace

TEST(AdsManager, InterstitialsArePacedInRealTime) {
    struct Case {
        const char* name;
        int launchesBefore;
        bool customFirstDelay;
        float firstDelay;
        std::vector<Request> requests;
    };
    // In the first row the request at 1 s arms the pacing and the one at 21 s, 20 s later, shows.
    // Those at 26 and 36 s come 5 and 15 s after that ad and are refused; 42 s is 21 s after it
    // and shows. In the third row 21 s would satisfy the interval, but the 30 s delay holds the ad
    // back until 31 s; after it the usual 20 s apply, so 45 s is refused and 52 s shows.
    const Case cases[] = {
        {"the first request only arms, then the interval of 20 s", 3, false, 300,
         {{1, false}, {21, true}, {26, false}, {36, false}, {42, true}}},
        {"an early first request is still not served", 3, false, 300, {{25, false}, {26, true}}},
        {"first launch with a first-interstitial delay of 30 s", 0, true, 30,
         {{1, false}, {21, false}, {31, true}, {45, false}, {52, true}}},
        {"the first-interstitial delay applies on the first launch only", 1, true, 30, {{1, false}, {21, true}}},
        {"ignoring the delay serves at once once armed", 3, false, 300, {{1, false}, {2, true, true}, {3, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesWorld w(
            [&](engine::Runtime& r, servicestest::FakeAdMediation& fake) {
                // The count is seeded before the managers start, since starting adds one to it: 0
                // here makes this run the first launch.
                r.system<engine::PlayerPrefs>().SetInt("QZ_PLAYER_LAUNCH_COUNT1", c.launchesBefore);
                // The ad closes inside Show(), so the action has already run when ShowInterstitial
                // returns and can be counted on the next line.
                fake.finishAtOnce = true;
            },
            [&](QZConfig& config) {
                config.InterstitialInterval = 20;
                config.useCustomFirstInterDelay = c.customFirstDelay;
                config.firstInterstitialDelay = c.firstDelay;
            });
        AdsManager& ads = w.adsManager();
        // The clock starts at kStep, not at 0, so a request at 1 s needs an advance of 1 - kStep.
        float now = ServicesWorld::kStep;
        int shown = 0;
        for (const Request& r : c.requests) {
            w.Advance(r.at - now);
            now = r.at;
            int actions = 0;
            EXPECT_EQ(ads.ShowInterstitial([&] { ++actions; }, -1, r.ignoreDelay), r.shown) << "request at " << r.at;
            EXPECT_EQ(actions, 1) << "the action runs whether or not an ad shows";
            if (r.shown) ++shown;
            EXPECT_EQ(w.ads->shows, shown);
        }
        // Refused requests leave the stored count alone; it grows with shown ads.
        EXPECT_EQ(w.data().GetInterstitialsNb(), shown);
    }
}

TEST(AdsManager, RemoveAdsStopsInterstitialsAndTheBannerButNotRewardedAds) {
    ServicesWorld w({}, [](QZConfig& c) {
        c.UseBanners = true;
        c.displayBannerOnStart = true;
    });
    AdsManager& ads = w.adsManager();
    w.ads->finishAtOnce = true;
    EXPECT_TRUE(w.ads->banner) << "the banner shows at start";
    EXPECT_TRUE(ads.iBanner->gameObject().activeSelf()) << "with its background";
    w.Advance(0.25f);
    EXPECT_TRUE(ads.bRemoveAds->gameObject().activeSelf()) << "the remove-ads button beside the banner";
    // This request arms the pacing and the 25 s outlast the interval. The refusal further down is
    // therefore due to the purchase and not to an ad coming too early.
    ads.ShowInterstitial();
    w.Advance(25);
    ads.BuyAdsShow();
    EXPECT_FALSE(w.ads->banner);
    w.Advance(0.25f);
    EXPECT_FALSE(ads.bRemoveAds->gameObject().activeSelf());
    EXPECT_FALSE(ads.IsAdsShow());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(w.prefs().GetInt("ADSSHOW1", -1), 0) << "stored under the data store's key scheme";
    EXPECT_FALSE(ads.ShowInterstitial());
    EXPECT_EQ(w.ads->shows, 0);
    // Asking for the banner again must not bring it back once ads are removed.
    ads.HideBanner(false);
    EXPECT_FALSE(w.ads->banner);
    std::vector<bool> results;
    EXPECT_TRUE(ads.ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST(AdsManager, TheGamePausesWhileAnAdShowsAndItsTimeScaleComesBack) {
    ServicesWorld w;
    AdsManager& ads = w.adsManager();
    engine::Time& time = w.runtime->time();
    ads.ShowInterstitial();  // arms
    w.Advance(21);
    // A value other than 1 shows that the manager restores the scale it found, and doesn't just
    // reset it to normal speed.
    time.SetTimeScale(0.4f);  // slow motion when the ad comes

    int closed = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++closed; }));
    EXPECT_EQ(time.timeScale(), 0);
    EXPECT_TRUE(ads.IsInterstitialOrRewardedVisible());
    // finishAtOnce is off, so the ad stays on screen until Finish(). Time passing alone must not
    // run the action.
    w.Advance(2);
    EXPECT_EQ(closed, 0);
    w.ads->Finish(true);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(time.timeScale(), 0.4f);

    // A rewarded ad closed before its end: no reward, time back.
    std::vector<bool> results;
    // No wait is needed after the interstitial: its interval does not hold back rewarded ads.
    ASSERT_TRUE(ads.ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(time.timeScale(), 0);
    w.ads->Finish(false);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(time.timeScale(), 0.4f);

    // A display that fails: the action still runs, the time scale is untouched, a new ad loads.
    w.Advance(21);
    // The fake now drops its ready ad and reports a failed display without ever reporting a
    // displayed one. The callback gets false, so results grows to two entries.
    w.ads->failDisplay = true;
    const int loads = w.ads->loads;
    ads.ShowRewarded([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_FLOAT_EQ(time.timeScale(), 0.4f);
    EXPECT_GT(w.ads->loads, loads);
    EXPECT_FALSE(ads.IsInterstitialOrRewardedVisible());

    // An action that throws is logged; the ad state still resets.
    w.ads->failDisplay = false;
    w.Advance(1);
    // The exception is thrown while the fake's Finish() is calling back into the manager. If it
    // escaped, the game would stay paused at scale 0 and this test would end there.
    ASSERT_TRUE(ads.ShowRewarded([](bool) { throw std::runtime_error("boom"); }));
    w.ads->Finish(true);
    EXPECT_TRUE(w.runtime->log().Contains("Error during rewarded end callback: boom"));
    EXPECT_FLOAT_EQ(time.timeScale(), 0.4f);
}

TEST(AdsManager, RewardedAdsReportFailureWithoutAnAdAndCountShownOnes) {
    // Filling is switched off in the setup callback, before the manager's first load, so no ad is
    // ready when the first request comes.
    ServicesWorld w([](engine::Runtime&, servicestest::FakeAdMediation& fake) { fake.fill = false; });
    std::vector<bool> results;
    EXPECT_FALSE(w.adsManager().ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{false}) << "no ad: false at once";

    // Loads that fail retry every 2 s of real time.
    const int loads = w.ads->loads;
    // Slightly more than one retry period. The second wait, after filling is switched on, lets the
    // next retry succeed.
    w.Advance(2.25f);
    EXPECT_GT(w.ads->loads, loads);
    w.ads->fill = true;
    w.Advance(2.25f);
    w.ads->finishAtOnce = true;
    // Showing an ad uses it up, so the second pass works only because the manager loads a new one
    // after the first closes.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(w.adsManager().ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(w.data().GetRewardedsNb(), 2);
    EXPECT_EQ(w.Events("qz_2_rewardeds_watched"), 1);
    EXPECT_EQ(w.Events("2_rewardeds_watched"), 1) << "the attribution event";
}

TEST(AdsManager, SmallRevenuesAreBatchedPerKeyUntilTheyReachTheThreshold) {
    ServicesWorld w;
    w.ads->finishAtOnce = true;
    // One amount is paid per shown ad, in this order. 0.00004 is too small and waits, 0.00007
    // raises the sum to 0.00011 and sends it, and 0.0003 is large enough to go alone. Three ads
    // therefore give two events.
    w.ads->revenues = {0.00004, 0.00007, 0.0003};
    for (int i = 0; i < 3; ++i) w.adsManager().ShowRewarded([](bool) {});
    EXPECT_EQ(w.Events("ad_impression"), 2);
    const auto& lines = w.analytics->memoryLines();
    std::vector<double> values;
    for (const auto& l : lines) {
        const auto j = nlohmann::json::parse(l);
        if (j["event"] == "ad_impression") values.push_back(j["params"]["value"].get<double>());
    }
    // The size is asserted before indexing, so a missing event ends the test instead of reading
    // past the end.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 0.00011, 1e-12) << "two small revenues sent as one";
    EXPECT_NEAR(values[1], 0.0003, 1e-12);
    // Sending removes the key altogether; a key left behind with a zero would fail this
    // comparison.
    EXPECT_EQ(w.data().GetBasaltRevenue(), nlohmann::json::object()) << "nothing left waiting";

    w.ads->revenues = {0.00002};
    w.adsManager().ShowRewarded([](bool) {});
    // The key joins the ad format, the network name and the country code, here REWARDED,
    // FakeNetwork and FR, so sums of different networks or countries don't mix.
    EXPECT_NEAR(w.data().GetBasaltRevenue()["REWARDEDFakeNetworkFR"].get<double>(), 0.00002, 1e-12)
        << "a revenue too small to send waits in the data store";
}

TEST(AdsManager, PrivacyOpensThePolicyOrTheConsentDialog) {
    // Three calls give two opened links. Outside the consent region the policy opens directly;
    // inside it the dialog takes its place; when the dialog reports an error, the policy opens as
    // the fallback. The fake hands consentError straight to the dialog's callback, so true means
    // failure.
    ServicesWorld w;
    auto& links = w.runtime->system<engine::LinkOpener>();
    w.adsManager().DATA_PRIVACY_URL = "https://voodoria.example/privacy";
    w.adsManager().DisplayGDPR();
    w.ads->gdpr = true;
    w.adsManager().DisplayGDPR();  // the consent dialog closes fine: no link
    w.ads->consentError = true;
    w.adsManager().DisplayGDPR();
    EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://voodoria.example/privacy", "https://voodoria.example/privacy"}));
}
