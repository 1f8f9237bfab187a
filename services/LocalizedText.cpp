#include "services/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/I18nManager.h"

void LocalizedText::Apply() {
    auto* text = gameObject().GetComponent<engine::Text>();
    if (!text || key.empty()) return;
    // Code that wrote its own text (a count, a name) keeps it, also when it wrote it before
    // this component's first frame (a row filled in right after it was copied).
    const std::string translated = I18nManager::Translate(key);
    const bool ours = applied_.empty() ? text->text == key || text->text == translated : text->text == applied_;
    if (!ours) return;
    text->text = translated;
    applied_ = translated;
}

void LocalizedText::Fields(engine::FieldVisitor& v) { VISIT(v, key); }
