#pragma once
// A headless runtime with no content, clips defined from inline JSON, and small components that
// animation tests animate and call.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace animtest {

inline engine::RuntimeOptions NoContent() {
    engine::RuntimeOptions o;
    o.contentDirectory = "/nonexistent/voodoria-anim-test";
    o.dataDirectory = "/nonexistent/voodoria-anim-test-data";
    return o;
}

struct AnimScene {
    engine::Runtime runtime{NoContent()};

    engine::Scene& scene() { return runtime.activeScene(); }
    engine::GameObject& Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    engine::AnimationLibrary& library() { return runtime.system<engine::AnimationLibrary>(); }
    void Clip(const nlohmann::json& desc) { library().Define(engine::AnimationClip::FromJson(desc)); }
    void Controller(const nlohmann::json& desc) {
        library().Define(engine::AnimationController::FromJson(desc));
    }
    // Runs whole frames for at least `seconds` of game time.
    void Run(float seconds) {
        int frames = static_cast<int>(seconds / engine::Runtime::kHeadlessFrameTime + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Tick();
    }
};

// Stands in for a UI image: a float, a colour and a record the clips key by name.
class Gauge : public engine::Component {
    COMPONENT(Gauge)
public:
    struct Needle {
        float angle = 0;
        void Fields(engine::FieldVisitor& v) { VISIT(v, angle); }
    };
    float fillAmount = 0;
    engine::Color color{1, 1, 1, 1};
    std::vector<float> marks{1, 2, 3};
    Needle needle;
    std::string label = "x";
    void Fields(engine::FieldVisitor& v) override {
        VISIT(v, fillAmount);
        VISIT(v, color);
        VISIT(v, marks);
        VISIT(v, needle);
        VISIT(v, label);
    }
};

// Counts the by-name calls it receives (animation events, path triggers).
class Listener : public engine::Component {
    COMPONENT(Listener)
public:
    std::vector<std::string> calls;
    std::vector<int> args;
    void Hit() { calls.push_back("Hit"); }
    void Mark(int n) {
        calls.push_back("Mark");
        args.push_back(n);
    }
    void Methods(engine::MethodList& m) override {
        METHOD(m, Hit);
        METHOD(m, Mark);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& c : calls) n += c == name;
        return n;
    }
};

}  // namespace animtest
