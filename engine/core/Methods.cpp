/*
 * Converts the single argument of a by-name call to the type a method takes, and stores the
 * callable methods by name. The converters do not fail: an empty argument or unreadable text gives
 * zero, false or an empty string.
 */
#include "engine/core/Methods.h"

#include <charconv>

namespace engine {

int ArgToInt(const Arg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&a)) {
        int v = 0;
        // Reads a leading number: "12abc" gives 12. Text that starts with a space or a letter, or
        // a number too big for int, leaves v at 0.
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}

float ArgToFloat(const Arg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
    if (auto* s = std::get_if<std::string>(&a)) {
        // stof throws on text without a number and on values out of range.
        try {
            return std::stof(*s);
        } catch (...) {
            return 0.0f;
        }
    }
    return 0.0f;
}

bool ArgToBool(const Arg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
    // The match is exact, so "True" and "yes" read as false.
    if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
    return false;
}

std::string ArgToString(const Arg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    // Prints six decimals: 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return {};
}

void MethodList::Push(std::string_view name, Fn fn) {
    for (auto& [n, f] : methods_) {
        if (n == name) {  // a derived class re-listing a name overrides the base entry
            f = std::move(fn);
            return;
        }
    }
    methods_.emplace_back(std::string(name), std::move(fn));
}

// The pointer refers into the list, so a later Push of a new name may invalidate it.
const MethodList::Fn* MethodList::Find(std::string_view name) const {
    for (auto& [n, f] : methods_)
        if (n == name) return &f;
    return nullptr;
}

std::vector<std::string> MethodList::Names() const {
    std::vector<std::string> out;
    for (auto& m : methods_) out.push_back(m.first);
    return out;
}

}  // namespace engine
