#pragma once
// Dropdown: a choice among options. A tap opens the list below it (drawn and hit-tested by the
// interface system above the rest of its canvas); a tap on an option chooses it and closes the
// list, a tap anywhere else just closes it. The caption text shows the chosen option.

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

class Dropdown final : public Selectable {
    COMPONENT(Dropdown)
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    ValueEvent<int> onValueChanged;
    // The open list's look.
    float itemHeight = 80;
    int itemFontSize = 0;  // 0: the caption's size
    Color itemColor{1, 1, 1, 1};
    Color itemTextColor{0.196f, 0.196f, 0.196f, 1};
    Color selectedItemColor{0.8f, 0.85f, 1, 1};

    void SetValue(int v);  // clamped to the options; fires onValueChanged when it changes
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    void RefreshShownValue();

    bool expanded() const { return expanded_; }
    void Show();
    void Hide();

    // The open list in the dropdown's own coordinates: the option under a point (-1: none)
    // and its drawing.
    RectTransform::Rect ListRect() const;
    int OptionAt(Vector2 local) const;
    void PopulateList(UiMesh& mesh, const Graphic::DrawContext& ctx);

    void OnPointerClick() override;
    void Start() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;

private:
    int Clamp(int v) const;
    bool expanded_ = false;
};

}  // namespace engine
