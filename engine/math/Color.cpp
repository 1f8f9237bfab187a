/*
 * Blends colours and converts them to and from text. Parse tries the name table first and then hex
 * digits, while ToHex writes the eight-digit form that Parse reads back, rounded to 1/255 steps.
 */
#include "engine/math/Color.h"

#include <cstdio>

#include "engine/math/Mathf.h"

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Returns -1 for a character that is no hex digit, which Parse turns into a failure.
static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::Parse(std::string_view text, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"red", {1, 0, 0}},        {"green", {0, 0.5f, 0}},      {"blue", {0, 0, 1}},
        {"white", {1, 1, 1}},      {"black", {0, 0, 0}},         {"yellow", {1, 1, 0}},
        {"orange", {1, 0.65f, 0}}, {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}}, {"lime", {0, 1, 0}},
        {"purple", {0.5f, 0, 0.5f}},  {"brown", {0.65f, 0.16f, 0.16f}},
    };
    // Names match exactly, in lower case only.
    for (const auto& n : kNames) {
        if (text == n.name) {
            out = n.color;
            return true;
        }
    }
    if (text.empty() || text[0] != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Alpha starts at 1, so the six-digit form, which fills three entries, comes out opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // out is written only once every digit has been read, so a failed parse leaves the caller's
    // colour unchanged.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string Color::ToHex() const {
    // Adding 0.5 rounds to nearest before the cast cuts the fraction: 0.5 gives 128, written as
    // 80.
    auto byte = [](float v) { return static_cast<int>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace engine
