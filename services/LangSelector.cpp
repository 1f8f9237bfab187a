/*
 * Builds a language button and switches the interface language when it is tapped. Create makes the
 * button and an empty flag image; Init has to follow, since it supplies the language, flag, name
 * and follow-up that Choose relies on.
 */
#include "services/LangSelector.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "services/I18nManager.h"
#include "services/QZManager.h"

using engine::UiBuilder;

LangSelector& LangSelector::Create(engine::GameObject& parent, const std::string& lang, float y) {
    // Here lang only names the object; _lang stays empty until Init.
    engine::Button& b = UiBuilder::Button(parent, "Lang" + lang, "", UiBuilder::At({0.5f, 1}, {700, 130}, {0, y}), {},
                                          {0.25f, 0.22f, 0.35f, 1});
    auto& s = b.gameObject().AddComponent<LangSelector>();
    s.bLang = &b;
    s.icon = UiBuilder::Panel(b.gameObject(), "Flag", engine::Color::White(), UiBuilder::At({0, 0.5f}, {120, 80}, {100, 0}))
                 .GetComponent<engine::Image>();
    s.icon->raycastTarget = false;
    engine::Ref<LangSelector> self(s);
    b.onClick.AddListener([self] { if (self) self->Choose(); });
    return s;
}

void LangSelector::Init(const std::string& lang, std::function<void()> onChoose) {
    _lang = lang;
    onChoose_ = std::move(onChoose);
    I18nManager* i18n = QZManager::instance ? QZManager::instance->i18nManager.get() : nullptr;
    const auto* l = i18n ? i18n->Find(lang) : nullptr;
    if (icon && l) icon->sprite = l->flag;
    // The name is added only while the button has no label, so a second Init does not stack
    // another on top.
    if (bLang && l && !engine::UiBuilder::LabelOf(*bLang))
        UiBuilder::Label(bLang->gameObject(), "Name", l->name, 46, UiBuilder::At({0.5f, 0.5f}, {420, 110}, {60, 0}));
}

void LangSelector::Choose() {
    // The language changes first, so the follow-up already runs under the new one.
    if (QZManager::instance && QZManager::instance->i18nManager) QZManager::instance->i18nManager->SetLanguage(_lang);
    if (onChoose_) onChoose_();
}

void LangSelector::Fields(engine::FieldVisitor& v) {
    VISIT(v, bLang);
    VISIT(v, icon);
    VISIT(v, _lang);
}
