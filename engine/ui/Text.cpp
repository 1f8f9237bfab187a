/*
 * Lays out a label and turns it into textured rectangles. PopulateMesh gets the lines from Layout,
 * which rebuilds them only when the text, the settings or the best-fit fields differ from the
 * cached copies, and AddGlyphs then emits one rectangle per drawable glyph. An outline is the same
 * layout emitted eight more times, shifted, before the label itself. PreferredSize measures with a
 * layout of its own and leaves the cache untouched.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextLayout::Settings Text::SettingsFor(const RectTransform::Rect& rect, float size) const {
    TextLayout::Settings s;
    s.fontSize = size;
    s.style = fontStyle;
    s.color = color;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.rectMin = rect.min;
    s.rectMax = rect.max;
    return s;
}

const TextLayout& Text::Layout(const RectTransform::Rect& rect, FontLibrary& fonts) {
    // The key holds the requested fontSize and not the fitted one, so a best-fit label can still
    // hit the cache.
    const TextLayout::Settings settings = SettingsFor(rect, static_cast<float>(fontSize));
    if (cached_ && settings == cachedSettings_ && text == cachedText_ && cachedBestFit_ == resizeTextForBestFit &&
        cachedMin_ == resizeTextMinSize && cachedMax_ == resizeTextMaxSize)
        return layout_;
    cached_ = true;
    cachedSettings_ = settings;
    cachedText_ = text;
    cachedBestFit_ = resizeTextForBestFit;
    cachedMin_ = resizeTextMinSize;
    cachedMax_ = resizeTextMaxSize;

    int size = fontSize;
    if (resizeTextForBestFit) {
        // The largest size in [min, max] at which everything fits, else the minimum.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        size = lo;
        // Binary search, which relies on smaller sizes fitting whenever a larger one does. For 10
        // to 40 it tries 25 first; if that fits it goes on with 26 to 40, otherwise with 10 to 24.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            TextLayout::Settings probe = SettingsFor(rect, static_cast<float>(mid));
            // Text that is too tall clears fits only when truncating, so this is forced on even if
            // the label lets its text overflow.
            probe.truncate = true;
            layout_.Build(text, probe, fonts);
            if (layout_.fits) size = mid, lo = mid + 1;
            else hi = mid - 1;
        }
    }
    sizeUsed_ = size;
    // The last probe may have had another size and had truncation forced on, so the layout is
    // built again with the real settings.
    layout_.Build(text, SettingsFor(rect, static_cast<float>(size)), fonts);
    return layout_;
}

Vector2 Text::PreferredSize(FontLibrary& fonts) {
    TextLayout probe;
    // The empty rectangle does no harm, since wrapping and truncation are switched off below.
    // Explicit line breaks still count.
    TextLayout::Settings s = SettingsFor({{0, 0}, {0, 0}}, static_cast<float>(fontSize));
    s.wrap = false;
    s.truncate = false;
    s.alignment = TextAnchor::UpperLeft;
    probe.Build(text, s, fonts);
    return {probe.width, probe.height};
}

void Text::PopulateMesh(UiMesh& mesh, const RectTransform::Rect& rect, const DrawContext& ctx) {
    if (!ctx.fonts || text.empty()) return;
    const TextLayout& layout = Layout(rect, *ctx.fonts);
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // d is w divided by the square root of 2, so the diagonal copies lie as far out as the
        // straight ones: width 2 gives about 1.414 on each axis.
        const float w = outlineWidth, d = outlineWidth * 0.7071f;
        for (Vector2 o : {Vector2{w, 0}, Vector2{-w, 0}, Vector2{0, w}, Vector2{0, -w}, Vector2{d, d}, Vector2{-d, d},
                          Vector2{d, -d}, Vector2{-d, -d}})
            AddGlyphs(mesh, layout, ctx, o, &outlineColor);
    }
    AddGlyphs(mesh, layout, ctx);
}

void Text::AddGlyphs(UiMesh& mesh, const TextLayout& layout, const DrawContext& ctx) {
    AddGlyphs(mesh, layout, ctx, {0, 0}, nullptr);
}

void Text::AddGlyphs(UiMesh& mesh, const TextLayout& layout, const DrawContext& ctx, Vector2 offset,
                     const Color* colour) {
    const Font* lastFont = nullptr;
    float lastSize = -1;
    const Font::Atlas* atlas = nullptr;
    for (const TextLayout::Glyph& g : layout.glyphs) {
        if (g.character == ' ' || !g.font || !g.font->loaded()) continue;
        // Neighbouring glyphs mostly share font and size, so the atlas is looked up again only
        // when one of them changes.
        if (g.font != lastFont || g.size != lastSize) {
            atlas = &g.font->AtlasFor(static_cast<int>(std::lround(g.size * ctx.pixelsPerUnit)));
            lastFont = g.font;
            lastSize = g.size;
        }
        if (!atlas->texture) continue;
        auto it = atlas->glyphs.find(g.font->Drawable(g.character));
        if (it == atlas->glyphs.end()) continue;
        const Font::Glyph& q = it->second;
        if (q.max.x <= q.min.x || q.max.y <= q.min.y) continue;
        // Scales atlas pixels back to layout units. Size 14 at 2 pixels per unit asks for 28
        // pixels; with an atlas of that size k is 0.5.
        const float k = g.size / static_cast<float>(atlas->pixelSize);
        Color c = g.color;
        // Multiplying the alphas makes the outline fade along with a translucent glyph.
        if (colour) c = Color(colour->r, colour->g, colour->b, colour->a * g.color.a);
        mesh.AddRect(atlas->texture, g.pen + offset + q.min * k, g.pen + offset + q.max * k, c, q.uvMin, q.uvMax);
    }
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    VISIT(v, text);
    VISIT(v, fontSize);
    VISIT(v, fontStyle);
    VISIT(v, alignment);
    VISIT(v, lineSpacing);
    VISIT(v, supportRichText);
    VISIT(v, horizontalOverflow);
    VISIT(v, verticalOverflow);
    VISIT(v, resizeTextForBestFit);
    VISIT(v, resizeTextMinSize);
    VISIT(v, resizeTextMaxSize);
    VISIT(v, outlineColor);
    VISIT(v, outlineWidth);
}

}  // namespace engine
