#pragma once
// The values a reflected enum may take, declared beside the enum (see Reflection.h).

#include <type_traits>

namespace engine {

// The values of an enum: first..last, both included.
struct EnumRange {
    int first = 0;
    int last = 0;
    constexpr EnumRange(int from, int to) : first(from), last(to) {}
    template <class E>
        requires std::is_enum_v<E>
    constexpr EnumRange(E from, E to) : first(static_cast<int>(from)), last(static_cast<int>(to)) {}
    constexpr bool Has(int v) const { return v >= first && v <= last; }
};

}  // namespace engine
