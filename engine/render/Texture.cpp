/*
 * Keeps four bytes per pixel, row after row, converting float colours on the way in and out. A
 * write outside the picture is dropped without raising version_.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

namespace {

uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to nearest instead of down: 0.5 becomes 128, not 127.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

Texture::Texture(int width, int height, Color fill) { Resize(width, height, fill); }

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::Resize(int width, int height, Color fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    // resize keeps old bytes, so the whole buffer is refilled, not just the new part.
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + i);
    ++version_;
}

}  // namespace engine
