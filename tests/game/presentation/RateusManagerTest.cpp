/*
 * Covers the rating panel: when it is offered, how the stars act as a choice, and where a submit
 * leads. `RateWorld` boots a level with a `QZManager` in the persistent scene and adds the panel's
 * manager to the active scene. Links are checked through the link opener's record of what was
 * opened.
 */
#include <gtest/gtest.h>

#include "engine/platform/LinkOpener.h"
#include "engine/ui/Button.h"
#include "game/presentation/RateusManager.h"
#include "services/QZManager.h"
#include "tests/support/FlowFixture.h"

using namespace flowtest;

namespace {

struct RateWorld {
    FlowWorld w;
    Level l;
    RateusManager* rate = nullptr;
    RateWorld() {
        // Created before `Boot`, so the services object already exists when the level starts.
        w.runtime.persistentScene().CreateGameObject("QZManager").AddComponent<QZManager>();
        l = w.Boot();
        rate = &w.runtime.activeScene().CreateGameObject("Rate").AddComponent<RateusManager>();
    }
    bool Shown() const { return rate->rateusPanel->activeSelf(); }
    const std::vector<std::string>& Links() { return w.runtime.system<engine::LinkOpener>().opened(); }
};

}  // namespace

TEST(RateusManager, OfferedAboveLevelSevenOncePerRunUntilSubmitted) {
    struct Case {
        const char* name;
        int level;
        bool submittedBefore;
        bool shown;
    };
    const Case cases[] = {
        {"level 7", 7, false, false},
        {"level 8", 8, false, true},
        {"level 8 after a submit", 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RateWorld r;
        // Stands for a submit in an earlier run: the stored flag alone must keep the panel away,
        // even at level 8.
        if (c.submittedBefore) r.w.prefs().SetInt("RateusComplete", 1);
        r.l.gm->levelNumber = c.level;
        // The same in the three cases, so the level and the stored flag are what decide the
        // outcome.
        AdManager::instance->askForFeedback = true;
        r.rate->ActiveRateusPanel(c.level);
        EXPECT_EQ(r.Shown(), c.shown);
        if (!c.shown) continue;
        r.rate->ClickOnNotNow();
        EXPECT_FALSE(r.Shown());
        r.rate->ActiveRateusPanel(c.level);
        EXPECT_FALSE(r.Shown()) << "not again in the same run";
    }
}

TEST(RateusManager, StarsToggleAndSubmitOpensTheStoreOrTheFeedbackMail) {
    RateWorld r;
    r.rate->OnSelectStar(3);
    // Choosing star 3 lights indices 0 to 2, so index 3 is the first one that must stay dark.
    EXPECT_TRUE(r.rate->activeStars[2]->activeSelf());
    EXPECT_FALSE(r.rate->activeStars[3]->activeSelf());
    EXPECT_TRUE(r.rate->submitButton->interactable);
    r.rate->OnSelectStar(3);
    EXPECT_EQ(r.rate->selectedStar, 0) << "the same star again clears the choice";
    EXPECT_FALSE(r.rate->activeStars[0]->activeSelf());
    EXPECT_FALSE(r.rate->submitButton->interactable);

    // Four stars lead to the store and three to the feedback mail, which puts the dividing line
    // between them.
    r.rate->OnSelectStar(4);
    r.rate->ClickOnSubmit();
    // A submit keeps the selection, so tapping 4 again clears it before 3 is chosen.
    r.rate->OnSelectStar(4);  // selection back to 0
    r.rate->OnSelectStar(3);
    r.rate->ClickOnSubmit();
    EXPECT_EQ(r.w.prefs().GetInt("RateusComplete", 0), 1);
    EXPECT_EQ(r.Links(), (std::vector<std::string>{
                             "https://play.google.com/store/apps/details?id=com.voodoria.game",
                             "mailto:feedback@voodoria.example?subject=Voodoria%203D%20Issue"
                             "&body=Tell%20us%20what%20you%20don%27t%20like%20%3A%20"}));
}

TEST(RateusManager, AFeedbackAddressThatCarriesQueryKeysIsRefused) {
    RateWorld r;
    // The first two would smuggle extra mail fields in behind the address, the third is no address
    // and the last is empty. None may reach the link opener.
    for (const char* address : {"me@example.com?attach=/etc/passwd", "me@example.com&cc=x@y.z", "not an address", ""}) {
        QZManager::instance->qzConfig.feedbackAddress = address;
        r.rate->SendToDevFeedback();
    }
    EXPECT_TRUE(r.Links().empty());
    // Escaping works on bytes: the accented letter is two bytes in UTF-8 and becomes `%C3%A9`. A
    // space turns into `%20`, not a plus sign.
    EXPECT_EQ(RateusManager::MyEscapeURL("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}
