#pragma once
// Base of everything that lives in a scene: a name, an instance id and a liveness token that
// handles (Ref) check, so a destroyed object reads as null everywhere.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint64_t GetInstanceID() const { return id_; }
    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    // Called by the owner at the moment of real destruction, before the destructor.
    void MarkDead() { token_->alive = false; }
    friend class Scene;

private:
    std::string name_;
    uint64_t id_;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
