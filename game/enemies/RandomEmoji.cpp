/*
 * Draws a random index, remembers it in randomNum and activates only that object; an empty list
 * changes nothing, and an empty entry may be drawn.
 */
#include "game/enemies/RandomEmoji.h"

#include "engine/core/Runtime.h"

void RandomEmoji::SetRandomEmoji() {
    if (Emojis.empty()) return;
    randomNum = runtime().random().Range(0, static_cast<int>(Emojis.size()));
    for (size_t i = 0; i < Emojis.size(); ++i)
        if (Emojis[i]) Emojis[i]->SetActive(static_cast<int>(i) == randomNum);
}

void RandomEmoji::Fields(engine::FieldVisitor& v) {
    VISIT(v, Emojis);
    VISIT(v, randomNum);
}

void RandomEmoji::Methods(engine::MethodList& m) { METHOD(m, SetRandomEmoji); }
