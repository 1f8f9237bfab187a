/*
 * Gives each object a distinct id from an atomic counter and a shared life token that can outlive
 * it.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
uint64_t NextInstanceId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Object::Object() : id_(NextInstanceId()), token_(std::make_shared<LifeToken>()) {}

Object::~Object() { token_->alive = false; }

}  // namespace engine
