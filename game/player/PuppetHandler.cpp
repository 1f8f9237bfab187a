/*
 * Records the starting local position and angles of the listed bones, then writes them back when a
 * reset is asked for. A reset also switches on the fixed points, and ActiveFixedPoint then narrows
 * them to one.
 */
#include "game/player/PuppetHandler.h"

void PuppetHandler::Start() {
    bodyPartLocalPos.clear();
    localEulerAngles.clear();
    for (auto& t : bodyPartTrans) {
        // A missing bone still takes a zero entry, so index i means the same bone in all three
        // lists.
        bodyPartLocalPos.push_back(t ? t->localPosition() : engine::Vector3(0.0f));
        localEulerAngles.push_back(t ? t->localEulerAngles() : engine::Vector3(0.0f));
    }
}

void PuppetHandler::ResetFixedPoints() {
    for (size_t i = 0; i < bodyPartTrans.size(); ++i) {
        if (!bodyPartTrans[i]) continue;
        if (i < bodyPartLocalPos.size()) bodyPartTrans[i]->SetLocalPosition(bodyPartLocalPos[i]);
        if (i < localEulerAngles.size()) bodyPartTrans[i]->SetLocalEulerAngles(localEulerAngles[i]);
    }
    for (auto& point : puppetFixedPoints)
        if (point) point->SetActive(true);
}

void PuppetHandler::ActiveFixedPoint(int pointNumber) {
    // A number outside the list, such as -1, switches every point off.
    for (size_t i = 0; i < puppetFixedPoints.size(); ++i)
        if (puppetFixedPoints[i]) puppetFixedPoints[i]->SetActive(static_cast<int>(i) == pointNumber);
}

void PuppetHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, puppetFixedPoints);
    VISIT(v, bodyPartTrans);
    VISIT(v, bodyPartLocalPos);
    VISIT(v, localEulerAngles);
}

void PuppetHandler::Methods(engine::MethodList& m) {
    METHOD(m, ResetFixedPoints);
    METHOD(m, ActiveFixedPoint);
}
