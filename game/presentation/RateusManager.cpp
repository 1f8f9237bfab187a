/*
 * Builds the rating panel in code when the scene brings none, decides whether to offer it, and
 * sends the player on to a link that depends on the stars chosen. A star tap goes through
 * OnSelectStar to ActveStar, which is the one place that fills stars and enables the submit
 * button. Submitting stores a preference that ends later offers, then hands either the store link
 * or a mailto link to LinkOpener. Button callbacks hold a Ref to the component and test it before
 * each call.
 */
#include "game/presentation/RateusManager.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "game/flow/GameManager.h"
#include "game/presentation/AdManager.h"
#include "services/I18nManager.h"
#include "services/QZManager.h"

using engine::UiBuilder;

namespace {
// Only the presence of this key is tested, so storing any value under it ends the offers.
constexpr const char* kCompleteKey = "RateusComplete";

// name@domain with nothing that could start a query or a second header.
bool IsPlainAddress(const std::string& a) {
    // Exactly one @ is accepted, with text on both sides: "a@b" passes, while "@b", "a@" and
    // "a@b@c" are refused. An empty string fails here as well, because it has no @.
    const auto at = a.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= a.size() || a.find('@', at + 1) != std::string::npos) return false;
    // Characters such as ?, &, % and the comma end the check, since they have a meaning of their
    // own inside a mailto link.
    for (unsigned char c : a)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_' || c == '+' || c == '@'))
            return false;
    return true;
}
}  // namespace

void RateusManager::Awake() {
    // A panel assigned in the scene is kept as it is; only an empty reference leads to the built
    // one.
    if (!rateusPanel) BuildPanel();
    if (rateusPanel) rateusPanel->SetActive(false);
}

void RateusManager::BuildPanel() {
    engine::GameObject& canvas = UiBuilder::Canvas(scene(), "RateUsCanvas", 1400);
    canvas.transform().SetParent(&transform(), false);
    canvas.AddComponent<engine::ScreenLayer>().layer = 10;  // above the level-end screens
    engine::GameObject& dim = UiBuilder::Panel(canvas, "RatePanel", {0, 0, 0, 0.7f});
    engine::GameObject& box = UiBuilder::Panel(dim, "Box", {0.14f, 0.11f, 0.22f, 1}, UiBuilder::At({0.5f, 0.5f}, {920, 860}),
                                               "roundedRect");
    // Both lines shrink to their box in every language rather than lose a line.
    for (engine::Text* t : {&UiBuilder::Label(box, "Title", I18nManager::Translate("ENJOYING VOODORIA 3D?"), 64,
                                              UiBuilder::At({0.5f, 1}, {840, 120}, {0, -100}), {1, 0.85f, 0.2f, 1}),
                            &UiBuilder::Label(box, "Question", I18nManager::Translate("Tap a star to rate the game"), 44,
                                              UiBuilder::At({0.5f, 1}, {840, 100}, {0, -210}))}) {
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = 24;
        t->resizeTextMaxSize = t->fontSize;
    }
    engine::Ref<RateusManager> self(this);
    // Entry i - 1 has to belong to star i, so leftovers must go before the loop appends.
    activeStars.clear();
    for (int i = 1; i <= 5; ++i) {
        // The offsets run from -320 for star 1 through 0 for star 3 to 320 for star 5, which
        // leaves a gap of 10 between stars 150 wide.
        engine::Button& star = UiBuilder::Button(box, "Star" + std::to_string(i), "",
                                                 UiBuilder::At({0.5f, 0.5f}, {150, 150}, {(i - 3) * 160.0f, 20}),
                                                 [self, i] { if (self) self->OnSelectStar(i); }, {0.35f, 0.33f, 0.42f, 1}, "star");
        star.transition = engine::Selectable::Transition::None;
        engine::GameObject& filled =
            UiBuilder::Panel(star.gameObject(), "Filled", {1, 0.8f, 0.15f, 1}, UiBuilder::Fill(), "star");
        // The filled image covers its whole star, so it is taken out of pointer hits and leaves
        // the tap to the button beneath.
        filled.GetComponent<engine::Image>()->raycastTarget = false;
        filled.GetComponent<engine::Image>()->type = engine::Image::Type::Simple;
        star.gameObject().GetComponent<engine::Image>()->type = engine::Image::Type::Simple;
        activeStars.emplace_back(&filled);
    }
    submitButton = &UiBuilder::Button(box, "RateSubmit", I18nManager::Translate("SUBMIT"),
                                      UiBuilder::At({0.5f, 0}, {360, 120}, {200, 120}),
                                      [self] { if (self) self->ClickOnSubmit(); }, {0.2f, 0.7f, 0.35f, 1});
    UiBuilder::Button(box, "RateNotNow", I18nManager::Translate("NOT NOW"), UiBuilder::At({0.5f, 0}, {360, 120}, {-200, 120}),
                      [self] { if (self) self->ClickOnNotNow(); }, {0.4f, 0.4f, 0.45f, 1});
    rateusPanel = &canvas;
    // Comes last because it needs both the star list and the submit button; it leaves all stars
    // empty and submit disabled.
    ActveStar(0);
}

// The argument is ignored: the level comes from GameManager and counts as 0 without one, which is
// too low for an offer.
void RateusManager::ActiveRateusPanel(int /*levelNumber*/) {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    const int level = GameManager::instance ? GameManager::instance->levelNumber : 0;
    if (prefs.HasKey(kCompleteKey) || !AdManager::instance || !AdManager::instance->askForFeedback || level <= kMinLevel)
        return;
    selectedStar = 0;
    ActveStar(0);
    if (rateusPanel) rateusPanel->SetActive(true);
    // Cleared only once the checks above have passed, so a refused call does not use up the
    // request.
    AdManager::instance->askForFeedback = false;
}

void RateusManager::OnSelectStar(int i) {
    if (i < 1 || i > 5) return;
    // Tapping the chosen star again takes the rating back to 0, which also disables submit.
    selectedStar = selectedStar == i ? 0 : i;
    ActveStar(selectedStar);
}

// With count 4, entries 0 to 3 are shown and entry 4 is hidden.
void RateusManager::ActveStar(int count) {
    for (int i = 0; i < static_cast<int>(activeStars.size()); ++i)
        if (activeStars[i]) activeStars[i]->SetActive(i < count);
    if (submitButton) submitButton->interactable = count != 0;
}

void RateusManager::ClickOnSubmit() {
    if (selectedStar == 0) return;
    // Stored before any link is tried, so the panel is not offered again even when no link is
    // configured.
    runtime().system<engine::PlayerPrefs>().SetInt(kCompleteKey, 1);
    if (rateusPanel) rateusPanel->SetActive(false);
    if (selectedStar >= 4) OpenPlaytoreLink();
    else SendToDevFeedback();
}

// Stores nothing, so the panel can return once askForFeedback is set again.
void RateusManager::ClickOnNotNow() {
    if (rateusPanel) rateusPanel->SetActive(false);
}

std::string RateusManager::GetStoreLink() const {
    return QZManager::instance ? QZManager::instance->qzConfig.storeLink : std::string();
}

void RateusManager::OpenPlaytoreLink() {
    const std::string link = GetStoreLink();
    if (link.empty()) runtime().log().Warning("no store page configured");
    else runtime().system<engine::LinkOpener>().OpenURL(link);
}

// An empty result means there is no usable address, and SendToDevFeedback then logs a warning
// instead of opening anything.
std::string RateusManager::FeedbackLink() const {
    const std::string address = QZManager::instance ? QZManager::instance->qzConfig.feedbackAddress : std::string();
    if (!IsPlainAddress(address)) return "";
    // Only the fixed subject and body: nothing from outside can add keys to the link.
    return "mailto:" + address + "?subject=" + MyEscapeURL(kSubject) + "&body=" + MyEscapeURL(kBody);
}

void RateusManager::SendToDevFeedback() {
    const std::string link = FeedbackLink();
    if (link.empty()) runtime().log().Warning("no usable feedback address configured");
    else runtime().system<engine::LinkOpener>().OpenURL(link);
}

// Percent-encodes each byte outside the unreserved set, so a space becomes %20 and a colon %3A;
// multi-byte characters are encoded byte by byte.
std::string RateusManager::MyEscapeURL(const std::string& url) {
    std::string out;
    for (unsigned char c : url) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                                c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminator. The unsigned loop
            // variable keeps bytes above 127 at two digits.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

void RateusManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, rateusPanel);
    VISIT(v, activeStars);
    VISIT(v, submitButton);
}

void RateusManager::Methods(engine::MethodList& m) {
    METHOD(m, ActiveRateusPanel);
    METHOD(m, OnSelectStar);
    METHOD(m, ClickOnSubmit);
    METHOD(m, ClickOnNotNow);
}
