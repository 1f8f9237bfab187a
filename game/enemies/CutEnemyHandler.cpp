#include "game/enemies/CutEnemyHandler.h"

void CutEnemyHandler::SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>&, int) {}

void CutEnemyHandler::ActiveRagdollProp(int, PropActivator*) {}

void CutEnemyHandler::SetHoldNeckRagdollTrans(const std::vector<engine::Ref<engine::Transform>>&, int,
                                              PropActivator*) {}
