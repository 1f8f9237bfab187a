#pragma once
// The level-up popup shown after every upgrade: the power's picture and name, then its old level
// and enemy count, which its own animation turns into the new ones in green.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Animation;
class Text;
}  // namespace engine

class UpgradeAnimation : public engine::Component {
    COMPONENT(UpgradeAnimation)
public:
    std::vector<engine::Ref<engine::Text>> txt_ToSetInfo;          // name, level, enemies line
    std::vector<engine::Ref<engine::Transform>> trans_ToAnimate;  // three that pop in, then the new-level mark
    engine::Ref<engine::GameObject> powerParent;                   // one picture per power number
    engine::Ref<engine::Animation> upgradePanelAnimation;
    int powerLevel = 0;

    void ActiveUpgradePanel(int powerIndex, int lvl);
    void ActivePowerImage(int powerIndex);
    // Event of the popup's own animation: the new level, in green.
    void SetLevelNumberAndColors();
    void StartUpgradeAnimation();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine UpgradeRoutine();
    void SetInfo(size_t index, const std::string& text);
    engine::Vector3 RestScale(size_t part);

    engine::RoutineId routine_;
    std::vector<engine::Vector3> restScales_;  // taken before the first pop, so a repeat pops to full size
};
