#pragma once
// Text: a label laid out in its rectangle (see TextLayout) and drawn from the font atlases.
// Field names and defaults follow Unity's Text.

#include <string>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text final : public Graphic {
    COMPONENT(Text)
public:
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    friend constexpr EnumRange EnumRangeOf(HorizontalWrapMode) { return {HorizontalWrapMode::Wrap, HorizontalWrapMode::Overflow}; }
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
    friend constexpr EnumRange EnumRangeOf(VerticalWrapMode) { return {VerticalWrapMode::Truncate, VerticalWrapMode::Overflow}; }

    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    int fontSize = 14;
    FontLibrary::Style fontStyle = FontLibrary::Style::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    // An outline drawn under the glyphs (Unity's Outline effect), so a label reads on any
    // background; off while its alpha is 0. Width in the element's units.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;

    // The layout for a rectangle (cached while nothing changes).
    const TextLayout& Layout(const RectTransform::Rect& rect, FontLibrary& fonts);
    // The size the text needs without wrapping (Unity's preferredWidth / preferredHeight).
    Vector2 PreferredSize(FontLibrary& fonts);
    // The font size used by the last layout (differs from fontSize with best fit).
    int fontSizeUsed() const { return sizeUsed_; }

    void PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) override;
    // The glyph quads of a layout, from the atlases of the context's pixel size.
    static void AddGlyphs(UiMesh& mesh, const TextLayout& layout, const DrawContext& ctx);
    // The same, moved by offset and in one colour (the glyph's alpha kept).
    static void AddGlyphs(UiMesh& mesh, const TextLayout& layout, const DrawContext& ctx, Vector2 offset,
                          const Color* colour);
    void Fields(FieldVisitor& v) override;

private:
    TextLayout::Settings SettingsFor(const RectTransform::Rect& rect, float size) const;
    TextLayout layout_;
    TextLayout::Settings cachedSettings_;
    std::string cachedText_;
    bool cachedBestFit_ = false;
    int cachedMin_ = 0, cachedMax_ = 0;
    bool cached_ = false;
    int sizeUsed_ = 0;
};

}  // namespace engine
