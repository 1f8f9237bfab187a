#pragma once
// By-name calls. A component lists its callable methods once in Methods(); delayed calls,
// messages, button clicks, animation events and path triggers all find methods there.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class Component;
class Routine;

// The one argument a by-name call may carry.
using Arg = std::variant<std::monostate, int, float, bool, std::string>;

int ArgToInt(const Arg& a);
float ArgToFloat(const Arg& a);
bool ArgToBool(const Arg& a);
std::string ArgToString(const Arg& a);

class MethodList {
public:
    using Fn = std::function<void(Component&, const Arg&)>;

    template <class C>
    void Add(std::string_view name, void (C::*m)()) {
        Push(name, [m](Component& c, const Arg&) { (static_cast<C&>(c).*m)(); });
    }
    template <class C, class A>
    void Add(std::string_view name, void (C::*m)(A)) {
        using Plain = std::remove_cvref_t<A>;
        Push(name, [m](Component& c, const Arg& a) { (static_cast<C&>(c).*m)(Convert<Plain>(a)); });
    }
    // A routine method: calling it by name starts it on the component.
    template <class C>
    void Add(std::string_view name, Routine (C::*m)());

    const Fn* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    template <class T>
    static T Convert(const Arg& a) {
        if constexpr (std::is_same_v<T, int>) return ArgToInt(a);
        else if constexpr (std::is_same_v<T, float>) return ArgToFloat(a);
        else if constexpr (std::is_same_v<T, bool>) return ArgToBool(a);
        else if constexpr (std::is_same_v<T, std::string>) return ArgToString(a);
        else static_assert(sizeof(T) == 0, "by-name methods take int, float, bool or string");
    }
    void Push(std::string_view name, Fn fn);
    std::vector<std::pair<std::string, Fn>> methods_;
};

}  // namespace engine
