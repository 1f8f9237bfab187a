// Fields set by name reach the top-level field of that name and kind only, never a namesake
// inside a record, and unknown types or fields are reported, not guessed.

#include <gtest/gtest.h>

#include "content/LateComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace {

// The component that the setters are tried on, with one field for each kind they write: a
// reference, lists of references and strings, a float, an int and a vector.
class Probe : public engine::Component {
    COMPONENT(Probe)
public:
    // Repeats the names speed and bones of the outer class, with the same types, so a search that
    // went down into records could write the wrong one.
    struct Inner {
        // Starts at 1 while the outer speed starts at 0, so a stray write of 4 shows.
        float speed = 1;
        std::vector<engine::Ref<engine::Transform>> bones;
        void Fields(engine::FieldVisitor& v) {
            VISIT(v, speed);
            VISIT(v, bones);
        }
    };
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<std::string> names;
    float speed = 0;
    int count = 0;
    engine::Vector3 push{0.0f};
    Inner inner;
    void Fields(engine::FieldVisitor& v) override {
        VISIT(v, target);
        VISIT(v, bones);
        VISIT(v, names);
        VISIT(v, speed);
        VISIT(v, count);
        VISIT(v, push);
        VISIT(v, inner);
    }
};

TEST(LateComponentsTest, AddsRegisteredTypesAndFillsTopLevelFieldsByName) {
    engine::Runtime runtime;
    runtime.types().Register<Probe>();
    auto& go = runtime.activeScene().CreateGameObject("Holder");
    auto& a = runtime.activeScene().CreateGameObject("A");
    auto& b = runtime.activeScene().CreateGameObject("B");
    // Only Probe was registered above, so this name finds no type and nothing is added.
    EXPECT_EQ(LateComponents::Add(go, "NoSuchType"), nullptr);
    auto* c = dynamic_cast<Probe*>(LateComponents::Add(go, "Probe"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(go.GetComponent<Probe>(), c);

    EXPECT_TRUE(LateComponents::SetReference(*c, "target", &b.transform()));  // adapted to its object
    EXPECT_EQ(c->target.get(), &b);
    // Objects are given where the field holds transforms. Size 3 shows that the repeated A is
    // kept, and index 1 that the order holds.
    EXPECT_TRUE(LateComponents::SetReferences(*c, "bones", {&a, &b, &a}));
    ASSERT_EQ(c->bones.size(), 3u);
    EXPECT_EQ(c->bones[1].get(), &b.transform());
    EXPECT_TRUE(c->inner.bones.empty()) << "a namesake inside a record was written";
    EXPECT_TRUE(LateComponents::SetStrings(*c, "names", {"x", "y"}));
    EXPECT_EQ(c->names, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(LateComponents::SetFloat(*c, "speed", 4));
    EXPECT_EQ(c->speed, 4);
    EXPECT_EQ(c->inner.speed, 1) << "a namesake inside a record was written";
    EXPECT_TRUE(LateComponents::SetInt(*c, "count", 3));
    EXPECT_EQ(c->count, 3);
    EXPECT_TRUE(LateComponents::SetVector(*c, "push", {1, 2, 3}));
    EXPECT_EQ(c->push, engine::Vector3(1, 2, 3));

    // Wrong name or wrong kind: nothing written, and said so.
    EXPECT_FALSE(LateComponents::SetFloat(*c, "count", 9));
    // Still the 3 set earlier: a float is not converted to fit an int field, or this would read 9.
    EXPECT_EQ(c->count, 3);
    EXPECT_FALSE(LateComponents::SetReference(*c, "missing", &a));
    // The field exists but is a single float, so the name alone is not enough.
    EXPECT_FALSE(LateComponents::SetReferences(*c, "speed", {&a}));
}

}  // namespace
