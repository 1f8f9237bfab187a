/*
 * Holds no logic of its own and only exposes the bone list to the field visitor.
 */
#include "game/enemies/EnemyRealBoneRefs.h"

void EnemyRealBoneRefs::Fields(engine::FieldVisitor& v) { VISIT(v, realBodyPuppetChildTrans); }
