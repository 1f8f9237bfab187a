#pragma once
// The five-star rating panel offered after a won level above level 7, once per run, until it
// was submitted once ("RateusComplete"). Four or five stars open the store page, fewer open the
// feedback mail; both links are configuration.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
}

class RateusManager : public engine::Component {
    COMPONENT(RateusManager)
public:
    static constexpr int kMinLevel = 7;  // offered only above this level
    static constexpr const char* kSubject = "Voodoria 3D Issue";
    static constexpr const char* kBody = "Tell us what you don't like : ";

    engine::Ref<engine::GameObject> rateusPanel;
    int selectedStar = 0;
    std::vector<engine::Ref<engine::GameObject>> activeStars;
    engine::Ref<engine::Button> submitButton;

    void Awake() override;
    void ActiveRateusPanel(int levelNumber);
    void OnSelectStar(int i);
    void ActveStar(int count);
    void ClickOnSubmit();
    void ClickOnNotNow();
    void OpenPlaytoreLink();
    void SendToDevFeedback();
    static std::string MyEscapeURL(const std::string& url);
    std::string GetStoreLink() const;
    std::string FeedbackLink() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void BuildPanel();
};
