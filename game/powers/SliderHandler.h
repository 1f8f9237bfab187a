#pragma once
// The skill list's progress bar: it grows by one row spacing per taken entry and, towards the
// next entry, by the share of its price the souls cover. Souls count up on it as skull icons fly
// in (one spawned per soul not yet shown).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Animation;
class RectTransform;
class Text;
}  // namespace engine
class UpgradeUIManager;

class SliderHandler : public engine::Component {
    COMPONENT(SliderHandler)
public:
    int soulCount = 0;     // souls already shown on the bar
    int upgradeNumber = 0;  // configuration only
    float startYBackPos = 0;
    float startYPointerPos = 0;
    float startBackYSize = 0;
    engine::Vector3 contenFollowOffset{0, 0, 0};

    engine::Ref<engine::RectTransform> Background;
    engine::Ref<engine::RectTransform> Pointer;
    engine::Ref<engine::RectTransform> contentTransform;
    std::vector<engine::Ref<engine::GameObject>> sliderImages;
    engine::Ref<engine::GameObject> SoulIndicatorInSlider;
    engine::Ref<engine::Text> textMeshInSliderIndicator;
    std::vector<engine::Ref<engine::Animation>> sliderAnimations;  // entry 1: "GlowImage", "Normal"
    engine::Ref<engine::GameObject> skull;                         // template of one skull flight

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

    void SetSliderPointer();
    void SetContentTransform();
    void SetContentPositionOnButtonClick(int clickedButtonNumber);
    void AddSoulToSlider();
    void DisableSliderImages();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine BarRoutine();
    engine::Routine SoulCountRoutine();
    engine::Routine ScrollRoutine(int row);
    int Purse() const;
    int Position() const;  // the skill list position, PowerUpgradeManager.upgradeNumber
    ::UpgradeUIManager* List() const;

    bool started_ = false;
    engine::RoutineId barRoutine_;
    engine::RoutineId countRoutine_;
    engine::RoutineId scrollRoutine_;
};
