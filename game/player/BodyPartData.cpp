/*
 * Exposes the body part choice to the engine's field visitor.
 */
#include "game/player/BodyPartData.h"

void BodyPartData::Fields(engine::FieldVisitor& v) { VISIT(v, bodyPartName); }
