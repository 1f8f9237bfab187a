/*
 * Checks that the pixel buffer fits the stated size, then has stb_image_write encode and save it.
 */
#include "engine/render/PngFile.h"

// Static linkage keeps these helpers private to this file, whoever else uses stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool PngFile::Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
    // Four bytes per pixel, so 2 by 3 needs 24. Casting width first makes the whole product size_t
    // instead of int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        error = "cannot save " + path.string() + ": no image to save";
        return false;
    }
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace engine
