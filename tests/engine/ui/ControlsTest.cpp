/*
 * Drives input fields, dropdowns and buttons the way a user would, with taps and typed text, and
 * checks their values, captions and events. The first two tests build the controls in code on the
 * UiFixture, while the last loads them from scene JSON and checks that stored calls reach the
 * Receiver component. Positions are in screen pixels with y counted from the bottom, and the
 * canvas runs at half scale, so 2 canvas units make 1 pixel. Texts the controls write are read
 * after a Tick where the change did not come from a tap.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

// Receives calls stored in scene files.
class Receiver final : public Component {
    COMPONENT(Receiver)
public:
    int hits = 0;
    // Starts at -1, which is no option index, so a call that never came differs from choosing
    // option 0.
    int chosen = -1;
    std::string named;
    void Hit() { ++hits; }
    void Choose(int i) { chosen = i; }
    void Name(std::string s) { named = std::move(s); }
    // Lists the methods by name, so that a scene file can refer to them by a string such as "Hit"
    // or "Choose".
    void Methods(MethodList& m) override {
        METHOD(m, Hit);
        METHOD(m, Choose);
        METHOD(m, Name);
    }
};

TEST(UiControls, InputFieldTakesTypingWhileFocused) {
    uitest::UiFixture f;
    auto& go = f.Box("Name", {270, 500}, {300, 60});
    go.AddComponent<Image>();
    auto& label = f.Box("Label", {270, 500}, {300, 60}, &go);
    Text& text = label.AddComponent<Text>();
    auto& hint = f.Box("Hint", {270, 500}, {300, 60}, &go);
    Text& placeholder = hint.AddComponent<Text>();
    auto& field = go.AddComponent<InputField>();
    field.textComponent = &text;
    field.placeholder = &placeholder;
    field.characterLimit = 5;
    field.caretBlinkRate = 0;  // caret always shown while focused
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    f.ui().TypeText("ignored");  // nothing is focused yet
    f.Tap({270, 500});
    ASSERT_TRUE(field.isFocused());
    // Focus alone does not hide the placeholder; it goes once there is text.
    EXPECT_TRUE(placeholder.enabled());
    f.ui().TypeText("Vo\x01o");   // a control character is dropped
    f.ui().TypeText("dööria");    // the limit counts characters, not bytes
    // "Voo" plus "d" and one "ö" make five characters in six bytes; the rest of the typed text is
    // cut off.
    EXPECT_EQ(field.text, "Vood\xC3\xB6");
    // Removes the whole "ö", both of its bytes, and not just the last one.
    f.ui().Backspace();
    EXPECT_EQ(field.text, "Vood");
    f.runtime.Tick();
    // The caret is shown in the text component only and never becomes part of field.text.
    EXPECT_EQ(text.text, "Vood|");
    EXPECT_FALSE(placeholder.enabled());
    EXPECT_FALSE(text.supportRichText);  // typed tags stay text

    // A tap elsewhere ends the edit once.
    f.Tap({50, 50});
    EXPECT_FALSE(field.isFocused());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], "Vood");
    f.runtime.Tick();
    // With the focus gone, the next frame writes the text without its caret.
    EXPECT_EQ(text.text, "Vood");

    // Submit ends it too.
    f.Tap({270, 500});
    f.ui().Submit();
    EXPECT_EQ(ended.size(), 2u);
}

TEST(UiControls, DropdownOpensChoosesAndCloses) {
    uitest::UiFixture f;
    auto& go = f.Box("Language", {270, 800}, {200, 40});  // 400 x 80 canvas units
    go.AddComponent<Image>();
    auto& caption = f.Box("Caption", {270, 800}, {200, 40}, &go);
    Text& text = caption.AddComponent<Text>();
    auto& dd = go.AddComponent<Dropdown>();
    dd.captionText = &text;
    dd.options = {"English", "Deutsch", "Español"};
    dd.itemHeight = 80;  // 40 pixels per option, below the dropdown
    std::vector<int> changes;
    dd.onValueChanged.AddListener([&](const int& v) { changes.push_back(v); });
    f.runtime.Tick();
    EXPECT_EQ(text.text, "English");

    f.Tap({270, 800});
    ASSERT_TRUE(dd.expanded());
    EXPECT_TRUE(f.ui().IsPointerOverUi({270, 700}));  // over the open list
    // The dropdown's lower edge is at 800 - 20 = 780. Two options of 40 pixels are skipped and 20
    // more reach the middle of the third, at y = 680.
    f.Tap({270, 780 - 40 * 2 - 20});  // third option
    EXPECT_FALSE(dd.expanded());
    EXPECT_EQ(dd.value, 2);
    EXPECT_EQ(text.text, "Español");
    EXPECT_EQ(changes, std::vector<int>{2});

    // Choosing the same option again changes nothing; a tap outside just closes.
    f.Tap({270, 800});
    f.Tap({270, 780 - 40 * 2 - 20});
    f.Tap({270, 800});
    f.Tap({50, 50});
    EXPECT_FALSE(dd.expanded());
    EXPECT_EQ(changes.size(), 1u);

    // Values from code are clamped.
    dd.SetValue(99);
    // 99 is clamped to the last index, 2, which is already the value, so no change is reported. -3
    // becomes 0 and is reported, which gives 2, 0 below.
    EXPECT_EQ(dd.value, 2);
    dd.SetValue(-3);
    EXPECT_EQ(dd.value, 0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST(UiControls, SceneFileWiresButtonsAndEvents) {
    Runtime runtime;
    // Types must be registered before Load, which has only their names from the JSON to create
    // components by.
    RegisterUiTypes(runtime.types());
    runtime.types().Register<Receiver>();
    SceneFile::Load(runtime.activeScene(), nlohmann::json::parse(R"({"name": "Menu", "objects": [
      {"name": "Manager", "id": "m", "components": [{"type": "Receiver"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"},
                                        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
       "children": [
         {"name": "Play", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [400, 200],
             "anchoredPosition": [0, 300]},
            {"type": "Image", "sprite": "roundedRect", "imageType": 1, "color": "#40C040"},
            {"type": "Button", "onClick": {"calls": [{"target": "m", "method": "Hit"}]}}],
          "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "<b>PLAY</b>", "fontSize": 60, "alignment": 4, "color": "white"}]}]},
         {"name": "Pick", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [400, 100],
             "anchoredPosition": [0, -100]},
            {"type": "Image"},
            {"type": "Dropdown", "options": ["a", "b"], "itemHeight": 100,
             "onValueChanged": {"calls": [{"target": "m", "method": "Choose"}]}}]}]}]})"));
    // Found by its name here, while the stored calls point to the same object by its id, "m".
    auto* receiver = runtime.activeScene().Find("Manager")->GetComponent<Receiver>();

    // Play sits 300 canvas units (150 pixels) above the bottom centre of a 540x960 screen.
    auto tap = [&](Vector2 p) {
        // Press and release each get a frame of their own, so the UI sees the pointer go down and
        // then up at the same point.
        runtime.input().SetPointer(true, p);
        runtime.Tick();
        runtime.input().SetPointer(false, p);
        runtime.Tick();
    };
    tap({270, 150});
    EXPECT_EQ(receiver->hits, 1);
    // Pick is centred at 960 - 50 = 910 and 50 pixels high, so it spans 885 to 935. Its options
    // are 50 pixels each below that: the second runs from 835 to 785, with 810 as its middle.
    tap({270, 900});   // open the dropdown (100 units below the top)
    tap({270, 810});   // second option: the stored call gets the new value
    EXPECT_EQ(receiver->chosen, 1);
    EXPECT_FALSE(runtime.log().Contains("UI:"));
}

}  // namespace
