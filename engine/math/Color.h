/*
 * A plain colour value with float components, preset constants, text conversion and component-wise
 * arithmetic. Neither the constructors nor the operators clamp, so sums and scaled colours can
 * leave the [0, 1] range until ToHex clamps them.
 */
#pragma once
// RGBA colour with components in [0, 1].

#include <string>
#include <string_view>

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    // Full green, unlike the name "green" in Parse, which gives 0.5; "lime" matches this one.
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    // Differs from the name "yellow" in Parse, which gives {1, 1, 0}.
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    static Color Lerp(const Color& a, const Color& b, float t);  // t clamped
    // "#RRGGBB" or "#RRGGBBAA", or an HTML colour name ("red", "green", ...). False if unknown.
    static bool Parse(std::string_view text, Color& out);
    std::string ToHex() const;  // "#RRGGBBAA"

    // Alpha is scaled along with the colour, so halving an opaque colour also makes it half
    // transparent.
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine
