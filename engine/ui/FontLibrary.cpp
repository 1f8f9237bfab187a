/*
 * Builds each Font on first Get and keeps it, even one that failed to load, so later calls neither
 * reread the file nor log again.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"

namespace engine {

void FontLibrary::SetFile(Style style, std::filesystem::path file) {
    const int i = static_cast<int>(style) & 3;
    files_[i] = std::move(file);
    // References from earlier Get calls for this style end here.
    fonts_[i].reset();
}

Font& FontLibrary::Get(Style style) {
    const int i = static_cast<int>(style) & 3;
    if (!fonts_[i]) {
        fonts_[i] = std::make_unique<Font>(files_[i]);
        if (!fonts_[i]->loaded() && log_) log_->Error("UI: " + fonts_[i]->error() + "; texts will not be drawn", Log::Category::Ui);
    }
    return *fonts_[i];
}

}  // namespace engine
