#pragma once
// PNG files of RGBA8 pixels (row 0 is the top), through stb_image_write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PngFile {
public:
    // False with a reason when the size is wrong or the file cannot be written.
    static bool Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error);
};

}  // namespace engine
