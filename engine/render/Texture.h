#pragma once
// Texture: RGBA8 pixels kept on the CPU. Backends upload it when its version changes. Pictures
// are generated (font atlases, icons, faces), never downloaded.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // row 0 is the top
    std::vector<uint8_t>& mutablePixels() { ++version_; return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Resize(int width, int height, Color fill = Color::Clear());
    uint64_t version() const { return version_; }  // grows with every change
    bool linearFilter = true;
    bool repeat = false;  // wrap uv outside [0, 1] (scrolling backgrounds) instead of clamping
    std::string name;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace engine
