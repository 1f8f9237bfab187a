#pragma once
// LangSelector: one language button of the settings window: its flag and name; a tap makes it
// the interface language and runs the window's follow-up.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class LangSelector : public engine::Component {
    COMPONENT(LangSelector)
public:
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Image> icon;
    std::string _lang;

    // A button for lang under parent, y from the parent's top.
    static LangSelector& Create(engine::GameObject& parent, const std::string& lang, float y);
    void Init(const std::string& lang, std::function<void()> onChoose);
    void Choose();

    void Fields(engine::FieldVisitor& v) override;

private:
    std::function<void()> onChoose_;
};
