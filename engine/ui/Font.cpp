/*
 * Reads a TrueType file into em-based metrics, then bakes one alpha atlas per pixel size on
 * demand. The constructor records the characters the face really has in charset_ and advances_, so
 * measuring and baking rely on the same set. face_ is set only when loading succeeds; while it is
 * null, measuring uses a fixed advance and atlases come out empty.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Internal linkage, so another module baking fonts cannot clash with these symbols.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {

constexpr float kFallbackAdvance = 0.55f;  // em, when the face is missing
constexpr uintmax_t kMaxFontFileSize = 64u << 20;

// Printable ASCII, the printable upper part of Latin-1 and some symbols; 127 to 159 are control
// codes and left out.
std::vector<char32_t> WantedCharacters() {
    std::vector<char32_t> out;
    for (char32_t c = 32; c < 127; ++c) out.push_back(c);
    for (char32_t c = 160; c < 256; ++c) out.push_back(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                       0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713, 0x2717})
        out.push_back(c);
    return out;
}

}  // namespace

// info points into data, so the two live and die together; moving the owning unique_ptr leaves
// both in place.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxFontFileSize) {
        error_ = "font file '" + file.string() + "' is missing or has a bad size";
        return;
    }
    auto face = std::make_unique<Face>();
    std::ifstream in(file, std::ios::binary);
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    // A short read is rejected as well, before stbtt_InitFont parses the tables.
    if (face->data.size() != size || offset < 0 ||
        !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error_ = "font file '" + file.string() + "' is not a TrueType font";
        return;
    }
    // Turns font units into ems: in a face with 2048 units per em, an advance of 1024 is stored as
    // 0.5 and measures 20 at size 40.
    const float em = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    ascent_ = ascent * em;
    descent_ = descent * em;
    lineGap_ = gap * em;
    for (char32_t c : WantedCharacters()) {
        // Glyph 0 means the face lacks the character, which is then left to the '?' fallback.
        if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(c)) == 0) continue;
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&face->info, static_cast<int>(c), &advance, &lsb);
        advances_[c] = advance * em;
        charset_.push_back(c);
    }
    face_ = std::move(face);
}

// Defined here because unique_ptr needs the complete Face to destroy it.
Font::~Font() = default;

char32_t Font::Drawable(char32_t codepoint) const {
    if (!face_) return codepoint;
    return advances_.count(codepoint) ? codepoint : U'?';
}

float Font::Advance(char32_t codepoint, float size) const {
    if (!face_) return kFallbackAdvance * size;
    auto it = advances_.find(Drawable(codepoint));
    return it == advances_.end() ? 0.0f : it->second * size;
}

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto& slot = atlases_[pixelSize];
    if (slot) return *slot;
    slot = std::make_unique<Atlas>();
    Atlas& atlas = *slot;
    atlas.pixelSize = pixelSize;
    if (!face_) return atlas;

    std::vector<int> codepoints(charset_.begin(), charset_.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the size mean the em height, matching the scale used for the metrics.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    // Grow the sheet until every glyph fits.
    int w = 128, h = 128;
    std::vector<unsigned char> alpha;
    for (;;) {
        alpha.assign(static_cast<size_t>(w) * h, 0);
        stbtt_pack_context pc;
        bool ok = stbtt_PackBegin(&pc, alpha.data(), w, h, 0, 1, nullptr) &&
                  stbtt_PackFontRanges(&pc, face_->data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
        // Sides double in turn, 128x128, 256x128, 256x256, up to 4096x4096; if that fails too, the
        // atlas stays cached without texture or glyphs.
        if (w >= 4096 && h >= 4096) return atlas;
        (w <= h ? w : h) *= 2;
    }

    // White everywhere, so only alpha carries the glyph shapes.
    auto texture = std::make_shared<Texture>(w, h, Color{1, 1, 1, 0});
    texture->name = "font atlas " + std::to_string(pixelSize);
    auto& px = texture->mutablePixels();
    for (size_t i = 0; i < alpha.size(); ++i) px[i * 4 + 3] = alpha[i];
    atlas.texture = texture;
    for (size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        // stb's y grows downward, so the sign flips and the ends swap: yoff -10 and yoff2 2 give
        // min.y -2 and max.y 10.
        g.min = {p.xoff, -p.yoff2};
        g.max = {p.xoff2, -p.yoff};
        g.uvMin = {static_cast<float>(p.x0) / w, static_cast<float>(p.y0) / h};
        g.uvMax = {static_cast<float>(p.x1) / w, static_cast<float>(p.y1) / h};
        atlas.glyphs[charset_[i]] = g;
    }
    return atlas;
}

}  // namespace engine
