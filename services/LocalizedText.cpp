#include "services/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/I18nManager.h"

void LocalizedText::Apply() {
    auto* text = gameObject().GetComponent<engine::Text>();
    if (!text || key.empty()) return;
    // Code that wrote its own text (a count, a name) keeps it.
    if (!applied_.empty() && text->text != applied_) return;
    text->text = I18nManager::Translate(key);
    applied_ = text->text;
}

void LocalizedText::Fields(engine::FieldVisitor& v) { VISIT(v, key); }
