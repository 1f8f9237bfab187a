/*
 * Supplies the core tests with two components and a headless runtime. Recorder reports when the
 * engine calls it: one-off events go as text to a journal the test owns, while the frame and fixed
 * updates are counted. Everything serves the scene file tests, passing its fields to a visitor and
 * its methods to a list so that both can be reached by name.
 */
#pragma once
// Small components the core tests share.

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace coretest {

// Records every lifecycle call into a shared journal.
class Recorder : public engine::Component {
    COMPONENT(Recorder)
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    // Not owned, and may be null, in which case nothing is noted. It must outlive the component,
    // because OnDisable and OnDestroy still write to it.
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // With the default label, Awake is noted as "r.Awake"; separate labels tell recorders sharing
    // a journal apart.
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

// A component with one field of every kind the reflection supports.
class Everything : public engine::Component {
    COMPONENT(Everything)
public:
    enum class Mode { A, B, C };
    // Gives the accepted range, here 0 to 2, so a file's mode of 77 or -1 is refused. It must
    // follow when a value is added after C.
    friend constexpr engine::EnumRange EnumRangeOf(Mode) { return {Mode::A, Mode::C}; }
    struct Record {
        int count = 0;
        std::string label;
        void Fields(engine::FieldVisitor& v) {
            VISIT(v, count);
            VISIT(v, label);
        }
    };
    int number = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    Mode mode = Mode::A;
    engine::Vector3 offset{0, 0, 0};
    engine::Quaternion turn{1, 0, 0, 0};
    engine::Color tint;
    engine::Gradient fade;
    engine::AnimationCurve curve;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Everything> peer;
    std::vector<int> numbers;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::vector<Record> records;
    engine::Arg argument;
    int slot = 0;  // indexes a list

    // Written by the methods below and not visited as fields, so scene files neither set nor store
    // them.
    int calls = 0;
    int lastInt = 0;
    std::string lastText;

    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        VISIT(v, number);
        VISIT(v, speed);
        VISIT(v, flag);
        VISIT(v, text);
        VISIT(v, mode);
        VISIT(v, offset);
        VISIT(v, turn);
        VISIT(v, tint);
        VISIT(v, fade);
        VISIT(v, curve);
        VISIT(v, target);
        VISIT(v, anchor);
        VISIT(v, peer);
        VISIT(v, numbers);
        VISIT(v, targets);
        VISIT(v, records);
        VISIT(v, argument);
        // Visited as an index, unlike number, so a file giving -1 is refused.
        VISIT_INDEX(v, slot);
    }
    void Ping() { ++calls; }
    void SetNumber(int n) { lastInt = n; }
    void Say(std::string s) { lastText = std::move(s); }
    // A call by name finds just the methods listed here.
    void Methods(engine::MethodList& m) override {
        METHOD(m, Ping);
        METHOD(m, SetNumber);
        METHOD(m, Say);
    }
};

inline engine::Runtime MakeRuntime() {
    engine::RuntimeOptions o;
    o.headless = true;
    return engine::Runtime(o);
}

}  // namespace coretest
