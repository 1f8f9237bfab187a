/*
 * Drives the progress bar with coroutines that read the skill list position and the soul purse
 * from PowerUpgradeManager. Start records the layout heights that later targets are measured from,
 * so SetSliderPointer starts nothing until it has run. From then on one routine eases the bar and
 * pointer towards their targets each frame, while another spawns a skull for each soul the bar has
 * yet to show. AddSoulToSlider raises the shown count, which the bar routine picks up on its next
 * pass. A third routine scrolls the list to a clicked row.
 */
#include "game/powers/SliderHandler.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/powers/UpgradeUIManager.h"

namespace {

constexpr float kRow = UpgradeUIManager::kRowSpacing;
constexpr float kPointerDrop = 100;  // the pointer and the bar sit this far below their start
// With 100 units to go, the bar covers 20 in the first frame and 16 in the second, so it slows
// down as it arrives.
constexpr float kBarEase = 0.2f;     // share of the way the bar moves each frame
constexpr float kScrollEase = 0.3f;
constexpr double kScrollSeconds = 0.5;
constexpr double kSkullInterval = 0.05;

float Y(const engine::RectTransform& r) { return r.anchoredPosition().y; }

void SetY(engine::RectTransform& r, float y) {
    engine::Vector2 p = r.anchoredPosition();
    p.y = y;
    r.SetAnchoredPosition(p);
}

void SetHeight(engine::RectTransform& r, float h) { r.sizeDelta.y = h; }

}  // namespace

// The enclosing list wins over the shared instance. The result can be null, in which case
// BarRoutine draws no progress towards a next entry.
UpgradeUIManager* SliderHandler::List() const {
    if (auto* list = gameObject().GetComponentInParent<UpgradeUIManager>()) return list;
    return UpgradeUIManager::instance.get();
}

int SliderHandler::Purse() const { return PowerUpgradeManager::instance ? PowerUpgradeManager::instance->soulCount : 0; }

int SliderHandler::Position() const {
    return PowerUpgradeManager::instance ? PowerUpgradeManager::instance->upgradeNumber : 0;
}

// ---- first frame and showing again -------------------------------------------------------------

void SliderHandler::Start() {
    // The offset and the start heights must be read before the calls below move the content,
    // pointer and bar; read later, they would include those moves.
    if (contentTransform) contenFollowOffset = transform().position() - contentTransform->transform().position();
    if (Background) {
        startYBackPos = Y(*Background);
        startBackYSize = Background->sizeDelta.y;
    }
    if (Pointer) startYPointerPos = Y(*Pointer);
    SetContentTransform();
    // Puts the bar straight at the height of the taken entries, so BarRoutine only has to ease in
    // the share of the next one. At position 3 the pointer starts three row spacings up, less
    // kPointerDrop.
    const float grown = kRow * static_cast<float>(Position());
    if (Pointer) SetY(*Pointer, startYPointerPos + grown - kPointerDrop);
    if (Background) {
        SetY(*Background, startYBackPos - kPointerDrop);
        SetHeight(*Background, startBackYSize + grown);
    }
    // Must be set before the next call, which returns early while it is false.
    started_ = true;
    SetSliderPointer();
}

void SliderHandler::OnEnable() {
    if (!started_) return;  // the first showing is handled by Start
    // Position and purse are read afresh here, so changes made while the bar was hidden show up
    // now.
    SetContentTransform();
    SetSliderPointer();
}

void SliderHandler::LateUpdate() {
    // The bar scrolls with the list.
    if (contentTransform) transform().SetPosition(contentTransform->transform().position() + contenFollowOffset);
}

// ---- operations --------------------------------------------------------------------------------

void SliderHandler::SetContentTransform() {
    if (contentTransform) SetY(*contentTransform, UpgradeUIManager::ContentPositionFor(Position()));
}

void SliderHandler::SetSliderPointer() {
    // Both routines are stopped first, so a repeated call leaves at most one of each running.
    if (barRoutine_) StopCoroutine(barRoutine_);
    if (countRoutine_) StopCoroutine(countRoutine_);
    barRoutine_ = {};
    countRoutine_ = {};
    // Before the first frame the start heights are unknown; Start starts the routines.
    if (!started_ || !gameObject().activeInHierarchy()) return;
    barRoutine_ = StartCoroutine(BarRoutine());
    countRoutine_ = StartCoroutine(SoulCountRoutine());
}

void SliderHandler::SetContentPositionOnButtonClick(int clickedButtonNumber) {
    // A new click replaces the scroll under way; two at once would pull the list towards different
    // rows.
    if (scrollRoutine_) StopCoroutine(scrollRoutine_);
    scrollRoutine_ = {};
    if (gameObject().activeInHierarchy()) scrollRoutine_ = StartCoroutine(ScrollRoutine(clickedButtonNumber));
}

void SliderHandler::AddSoulToSlider() {
    soulCount = engine::Mathf::SaturatingAdd(soulCount, 1);
    engine::Animation* glow = sliderAnimations.size() > 1 ? sliderAnimations[1].get() : nullptr;
    if (glow) {
        // Stopping first makes the glow restart for a soul that arrives while it is still playing.
        glow->Stop();
        glow->Play("GlowImage");
    }
    const int purse = Purse();
    // The purse caps the shown count, for instance when souls were spent while skulls were still
    // on their way. Once the two are level, the glow gives way to the "Normal" clip.
    if (soulCount >= purse) {
        soulCount = purse;
        if (glow) {
            glow->Stop();
            glow->Play("Normal");
        }
    }
}

void SliderHandler::DisableSliderImages() {
    for (auto& image : sliderImages)
        if (image) image->SetActive(false);
}

// ---- routines ----------------------------------------------------------------------------------

engine::Routine SliderHandler::BarRoutine() {
    for (;;) {
        // Everything is read anew in each pass, so a changed purse, price or position moves the
        // targets without a restart of the routine.
        const int u = Position();
        const float grown = kRow * static_cast<float>(u);
        float height = startBackYSize + grown;
        float pointer = startYPointerPos + grown - kPointerDrop;
        const UpgradeUIManager* list = List();
        // Past the last entry there is no price to progress towards: the bar rests at the taken
        // rows and the label keeps its last text.
        if (list && u >= 0 && u < static_cast<int>(list->powerInformations.size())) {
            const int price = list->powerInformations[u].powerCost;
            const int shown = soulCount;
            const int purse = Purse();
            float extra = kRow;
            std::string indicator;
            // A full row by default needs both a finished count-up and a purse that covers the
            // price. Otherwise the bar shows the share counted so far: with a price of 200 and 50
            // souls shown, 1 - 150/200 gives a quarter of a row. The min holds it at one row when
            // more souls are shown than the price.
            if (shown < purse || purse < price) {
                // A price of 0 (a configuration fault) counts as covered instead of dividing by it.
                if (price > 0)
                    extra = std::min(kRow, (1.0f - static_cast<float>((double(price) - shown) / price)) * kRow);
                indicator = std::to_string(shown) + "/" + std::to_string(price);
            } else {
                indicator = std::to_string(purse) + "/" + std::to_string(price);
            }
            if (textMeshInSliderIndicator) textMeshInSliderIndicator->text = indicator;
            height += extra;
            pointer += extra;
        }
        if (Pointer) SetY(*Pointer, Y(*Pointer) + (pointer - Y(*Pointer)) * kBarEase);
        if (Background) {
            // The bar's position has a fixed target and progress goes into its height, whereas the
            // pointer itself moves.
            SetY(*Background, Y(*Background) + (startYBackPos - kPointerDrop - Y(*Background)) * kBarEase);
            SetHeight(*Background, Background->sizeDelta.y + (height - Background->sizeDelta.y) * kBarEase);
        }
        co_await engine::NextFrame();
    }
}

engine::Routine SliderHandler::SoulCountRoutine() {
    co_await engine::NextFrame();
    const int purse = Purse();
    // Spent souls leave the count at once; only gains are animated.
    if (purse < soulCount) {
        soulCount = purse;
        co_return;
    }
    // The number is fixed here, so souls earned during the loop wait for the next
    // SetSliderPointer. The loop leaves soulCount alone. Twenty missing souls take at least one
    // second to spawn.
    const int missing = purse - soulCount;
    for (int spawned = 0; spawned < missing; ++spawned) {
        co_await engine::WaitForSeconds(kSkullInterval);
        if (!skull) co_return;
        engine::GameObject& copy = scene().Instantiate(*skull, skull->transform().parent());
        copy.SetActive(true);
        runtime().log().Info("Soul Created . . . . ");
    }
}

engine::Routine SliderHandler::ScrollRoutine(int row) {
    const float target = UpgradeUIManager::ContentPositionFor(row);
    // The scroll ends by time, not on arrival. Each frame leaves 70 percent of the gap, so after
    // ten frames less than 3 percent remains.
    const double end = time().time() + kScrollSeconds;
    while (time().time() < end) {
        if (contentTransform) SetY(*contentTransform, Y(*contentTransform) + (target - Y(*contentTransform)) * kScrollEase);
        co_await engine::NextFrame();
    }
}

// ---- reflection --------------------------------------------------------------------------------

void SliderHandler::Fields(engine::FieldVisitor& v) {
    // The started flag and the routine handles are not visited; they describe the running scene
    // only.
    VISIT(v, soulCount);
    VISIT(v, upgradeNumber);
    VISIT(v, startYBackPos);
    VISIT(v, startYPointerPos);
    VISIT(v, startBackYSize);
    VISIT(v, contenFollowOffset);
    VISIT(v, Background);
    VISIT(v, Pointer);
    VISIT(v, contentTransform);
    VISIT(v, sliderImages);
    VISIT(v, SoulIndicatorInSlider);
    VISIT(v, textMeshInSliderIndicator);
    VISIT(v, sliderAnimations);
    VISIT(v, skull);
}

void SliderHandler::Methods(engine::MethodList& m) {
    METHOD(m, SetSliderPointer);
    METHOD(m, SetContentTransform);
    METHOD(m, SetContentPositionOnButtonClick);
    METHOD(m, AddSoulToSlider);
    METHOD(m, DisableSliderImages);
}
