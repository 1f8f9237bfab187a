#pragma once
// LocalizedText: keeps the Text beside it in the interface language. `key` is the English
// wording; the text follows a language change unless code has written something else since.

#include <string>

#include "engine/core/Component.h"

class LocalizedText : public engine::Component {
    COMPONENT(LocalizedText)
public:
    std::string key;

    void Start() override { Apply(); }
    void Apply();

    void Fields(engine::FieldVisitor& v) override;

private:
    std::string applied_;  // what this component last wrote
};
