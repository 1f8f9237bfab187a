#pragma once
// Font: one TrueType face read with stb_truetype. Layout uses its unhinted metrics, so sizes
// measure the same at every screen resolution; drawing uses a glyph atlas baked once per pixel
// size. Without its file the font still measures (with plain fallback metrics) but draws nothing.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    struct Glyph {
        Vector2 min, max;      // quad around the pen on the baseline, y up, in atlas pixels
        Vector2 uvMin, uvMax;  // uv (0, 0) is the atlas's top left
    };
    struct Atlas {
        int pixelSize = 0;
        std::shared_ptr<Texture> texture;
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const { return face_ != nullptr; }
    const std::string& error() const { return error_; }

    // Metrics for a size given as the em height; descent is negative.
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
    float Advance(char32_t codepoint, float size) const;

    // The character drawn for a codepoint: itself when the atlas has it, else '?'.
    char32_t Drawable(char32_t codepoint) const;
    // Pixel sizes are clamped to [kMinPixelSize, kMaxPixelSize]; larger text scales that atlas.
    static constexpr int kMinPixelSize = 6;
    static constexpr int kMaxPixelSize = 128;
    const Atlas& AtlasFor(int pixelSize);

private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::string error_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;  // in em
    std::unordered_map<char32_t, float> advances_;          // in em
    std::vector<char32_t> charset_;
    std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace engine
