// The UI half of the OpenGL renderer: canvases, images and text (FreeType glyph atlas).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/read_limits.h"
#include "platform/core/world.h"
#include "platform/render/gl/gl_internal.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/window/screen.h"

namespace hb::gl {

// ------------------------------------------------------------------ glyph atlas

GlyphAtlas::~GlyphAtlas() {
    // The face goes before the library, because FT_Done_FreeType also destroys the faces still
    // open in it and would leave face_ dangling. The texture deletions need the GL context to be
    // current.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    if (texture_) glDeleteTextures(1, &texture_);
    dropRetired();
}

// Deletes the pages that startPage replaced. Call it only once no queued or recorded UI batch
// still names one of these textures, since batches hold plain texture names.
void GlyphAtlas::dropRetired() {
    if (retired_.empty()) return;
    glDeleteTextures(GLsizei(retired_.size()), retired_.data());
    retired_.clear();
}

namespace {
constexpr std::size_t kMaxFontBytes = 64u << 20;  // a large CJK font is about 20 MB
}  // namespace

// Only reads the file; openBytes does the rest and fills `error` for a font FreeType rejects.
bool GlyphAtlas::open(const std::string& fontFile, std::string& error) {
    std::string bytes;
    if (const ReadResult r = readRegularFile(fontFile, kMaxFontBytes, bytes); !r.ok()) {
        error = "the font " + readFault(fontFile, r);
        return false;
    }
    return openBytes(std::move(bytes), fontFile, error);
}

// Call it once per atlas and with a current GL context, as success ends in startPage creating a
// texture.
bool GlyphAtlas::openBytes(std::string bytes, const std::string& what, std::string& error) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        error = "FreeType cannot start";
        return false;
    }
    // Stored before the face is opened, so that the destructor releases the library even when the
    // face fails.
    library_ = lib;
    // FreeType reads a memory face from the caller's buffer for as long as the face lives and
    // makes no copy. The bytes are therefore moved into the atlas first, and the pointer is taken
    // from fontBytes_; changing that string later would break the face.
    fontBytes_ = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(fontBytes_.data()), FT_Long(fontBytes_.size()), 0,
                           &face)) {
        error = "the font " + what + " is not a font FreeType reads";
        return false;
    }
    face_ = face;
    startPage();
    return true;
}

// Begins an empty page and forgets every cached glyph, so references handed out by glyph() end
// here.
void GlyphAtlas::startPage() {
    // Kept alive rather than deleted: quads already queued in this frame may still sample the old
    // page.
    if (texture_) retired_.push_back(texture_);
    glGenTextures(1, &texture_);
    // White everywhere, coverage in alpha: text and pictures share one shader.
    scratch_.assign(std::size_t(kSize) * kSize * 4, 0);
    // With white in the empty texels as well, linear filtering at a glyph's edge blends only the
    // alpha and gives no dark fringe.
    for (std::size_t i = 0; i < scratch_.size(); i += 4) scratch_[i] = scratch_[i + 1] = scratch_[i + 2] = 255;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    scratch_.clear();
    glyphs_.clear();
    // The pen starts one texel in, which leaves an empty border around the page.
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

// A face has one current size, so whatever reads its metrics or loads a glyph must come through
// here first. faceSize_ spares the FreeType call when the size is unchanged; the width of 0 means
// "same as the height".
void GlyphAtlas::setSize(int pixelSize) {
    if (pixelSize == faceSize_) return;
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, FT_UInt(pixelSize));
    faceSize_ = pixelSize;
}

float GlyphAtlas::lineHeight(int pixelSize) {
    setSize(pixelSize);
    // FreeType gives metrics in 1/64 pixel: 1216 becomes 19 pixels.
    return float(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

float GlyphAtlas::ascender(int pixelSize) {
    setSize(pixelSize);
    return float(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

// Rasterises a glyph on first use and serves it from glyphs_ afterwards, one entry per code point
// and pixel size. Use the returned reference before the next call: that call may fill the page and
// clear the map.
const Glyph& GlyphAtlas::glyph(std::uint32_t codepoint, int pixelSize) {
    const Key key{codepoint, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    setSize(pixelSize);
    FT_Face face = static_cast<FT_Face>(face_);
    Glyph g;
    // A character that fails to load is still stored below, as a default Glyph, so the load is not
    // tried again until the page changes.
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int w = int(bm.width), h = int(bm.rows);
        g.advance = float(face->glyph->advance.x) / 64.0f;
        g.size = {float(w), float(h)};
        g.bearing = {float(face->glyph->bitmap_left), float(face->glyph->bitmap_top)};
        // A space has an advance but no bitmap and takes no room in the atlas. The size limit also
        // ends the recursion below: on a fresh page the pen is at 1, and a glyph of less than
        // kSize - 2 fits there with its gap.
        if (w > 0 && h > 0 && w < kSize - 2 && h < kSize - 2) {
            // Glyphs are packed in rows from left to right. The next row starts below the tallest
            // glyph of this one, with a texel between neighbours so that linear filtering does not
            // pick up the glyph next door.
            if (penX_ + w + 1 > kSize) {
                penX_ = 1;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            if (penY_ + h + 1 > kSize) {
                startPage();  // full: the glyphs of the old page come back on use
                return glyph(codepoint, pixelSize);
            }
            scratch_.resize(std::size_t(w) * std::size_t(h) * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* px = &scratch_[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                    px[0] = px[1] = px[2] = 255;
                    // Rows in the FreeType bitmap are `pitch` bytes apart, which may differ from
                    // the width.
                    px[3] = bm.buffer[y * bm.pitch + x];
                }
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
            // Row 0 of the bitmap is the glyph's top, so uv0 is its upper left corner and uv1 its
            // lower right.
            g.uv0 = {float(penX_) / kSize, float(penY_) / kSize};
            g.uv1 = {float(penX_ + w) / kSize, float(penY_ + h) / kSize};
            g.texture = texture_;
            penX_ += w + 1;
            rowHeight_ = std::max(rowHeight_, h);
        }
    }
    return glyphs_[key] = g;
}

// ------------------------------------------------------------------ the UI pass

namespace {

// An empty pointer that outlives the call, so uiNode can bind a reference to it when no designed
// sprite applies.
const std::shared_ptr<Sprite> kNoSprite;

// The next code point of UTF-8 text (invalid bytes read as U+FFFD, one at a time).
std::uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    // Needs i < s.size(). The lead byte is consumed whatever it is, so a caller looping over the
    // text makes progress on broken input too.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead byte's payload bits; each further byte adds six. For E2 82 AC, extra is 2 and
    // the mask 0x0F: 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that does not continue the sequence is left unread, so it starts the next code
        // point: E2 followed by "A" gives U+FFFD and then "A".
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

// Walks the canvases in one of two modes. While recording_ is set, flushUi appends vertices and
// batches to it; otherwise they are drawn at once into uiTarget(). Without a Ui or a Screen
// service nothing is drawn.
void GlRenderer::drawUi(World& world) {
    Ui* ui = world.service<Ui>();
    const Screen* screen = world.service<Screen>();
    if (!ui || !screen) return;
    uiScreen_ = screen->size();
    uiVertices_.clear();
    // Zero means that no batch is open yet.
    uiTexture_ = 0;
    if (recording_) {
        recording_->screen = uiScreen_;
        walkCanvases(*ui);
        // uiQuad flushes only when the texture changes, so the last batch is still waiting here.
        flushUi();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, uiTarget().fbo);
    glViewport(0, 0, uiTarget().width, uiTarget().height);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target gathers true coverage: a quad of alpha 0.5 over
    // an empty target leaves 0.5, where GL_SRC_ALPHA for both would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Program& p = programs_[std::size_t(uiProgram_)];
    glUseProgram(p.id);
    glUniform2f(p.screen, uiScreen_.x, uiScreen_.y);
    walkCanvases(*ui);
    flushUi();
    glDisable(GL_BLEND);
}

void GlRenderer::walkCanvases(Ui& ui) {
    uiService_ = &ui;
    const auto& canvases = ui.canvasesTopFirst();
    // The list has the topmost canvas first; walking it backwards paints that one last, over the
    // others.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        const GameObject* parent = c->gameObject().parentObject();
        const GroupState above = parent ? groupStateOf(*parent) : GroupState{};
        // The canvas's space is already final, so isRoot tells uiNode not to place the rectangle a
        // second time. Groups above the canvas object still count, through `above`.
        uiNode(c->gameObject(), c->space(), above, true, c->scaleFactor());
    }
}

void GlRenderer::uiNode(GameObject& o, const UiSpace& parentSpace, const GroupState& parentGroups, bool isRoot,
                        float scale) {
    // An inactive object hides its whole subtree.
    if (!o.activeInHierarchy()) return;
    const RectTransform* rt = nullptr;
    GroupState groups = parentGroups;
    // The rectangle and groups are gathered before anything is drawn, so the order of the
    // components does not matter for them. A disabled nested Canvas ends the walk for its subtree.
    for (const auto& holder : o.components()) {
        Component* c = holder.get();
        if (auto* r = dynamic_cast<RectTransform*>(c))
            rt = r;
        else if (auto* g = dynamic_cast<CanvasGroup*>(c))
            groups = groups.under(*g);
        else if (!isRoot && !c->enabled() && dynamic_cast<Canvas*>(c))
            return;
    }
    // An object without a RectTransform draws nothing itself and passes its parent's space on to
    // its children.
    const UiSpace space = (rt && !isRoot) ? rt->placeIn(parentSpace) : parentSpace;
    if (groups.alpha > 0 && rt) {
        const Rect r = space.screenRect();
        // A control's own picture shows its state: hovered, pressed, focused, disabled.
        ControlLook look = ControlLook::Normal;
        const Selectable* control = nullptr;
        if (uiService_)
            for (const auto& holder : o.components())
                if (auto* s = dynamic_cast<Selectable*>(holder.get()); s && s->enabled()) {
                    look = uiService_->lookOf(*s);
                    control = s;
                    break;
                }
        // Components paint in their order on the object, later ones over earlier ones.
        for (const auto& holder : o.components()) {
            Component* c = holder.get();
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<Image*>(c)) {
                glm::vec4 color = img->color;
                // A designed look is drawn as it is; without one the Image's sprite is tinted.
                const std::shared_ptr<Sprite>& designed =
                    control && look != ControlLook::Normal ? lookSprite(*control, look) : kNoSprite;
                const std::shared_ptr<Sprite>& shown = designed ? designed : img->sprite;
                // The tint works on the colour before group alpha: a channel of 0.5 becomes 0.6
                // when highlighted or focused (a fifth of the way to white) and 0.3 when pressed.
                if (!designed) switch (look) {
                        case ControlLook::Highlighted:
                        case ControlLook::Focused:
                            color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1), 0.2f), color.a);
                            break;
                        case ControlLook::Pressed:
                            color = glm::vec4(glm::vec3(color) * 0.6f, color.a);
                            break;
                        case ControlLook::Disabled:
                            color = glm::vec4(glm::vec3(color) * 0.55f, color.a * 0.7f);
                            break;
                        case ControlLook::Normal:
                            break;
                    }
                color.a *= groups.alpha;
                if (color.a > 0) {
                    const int n = img->quads(r, space.scale.y, shown.get(), imageQuads_);
                    const GLuint tex = shown ? textureOf(shown) : white_;
                    for (int q = 0; q < n; ++q) {
                        const ImageQuad& iq = imageQuads_[std::size_t(q)];
                        uiQuad(iq.rect, iq.uv0, iq.uv1, color, tex);
                    }
                }
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                glm::vec4 color = text->color;
                color.a *= groups.alpha;
                // Text is rasterised at its size on the screen, not scaled up: size 24 at scale
                // 1.5 asks for 36-pixel glyphs. Whole sizes let texts share atlas entries, and the
                // lower bound keeps the size from reaching zero.
                const int px = std::clamp(int(std::lround(float(text->fontSize) * space.scale.y)), 1, 512);
                if (color.a > 0 && !text->text.empty() && !r.empty())
                    if (GlyphAtlas* atlas = atlasFor(text->font))
                        uiText(*atlas, text->text, r, px, int(text->alignment), color);
            }
        }
        if (look == ControlLook::Focused && !r.empty()) {
            // A frame around the focused control, so keyboard and gamepad players see it.
            const float w = std::max(2.0f, 4.0f * space.scale.y);
            const glm::vec4 frame{1.0f, 0.93f, 0.75f, groups.alpha};
            // The strips lie outside the rectangle. The first two cover the corners and the side
            // ones stop short of them, so a half transparent frame has no darker or brighter
            // corners.
            uiQuad({r.x - w, r.y - w, r.width + 2 * w, w}, {0, 0}, {1, 1}, frame, white_);
            uiQuad({r.x - w, r.y + r.height, r.width + 2 * w, w}, {0, 0}, {1, 1}, frame, white_);
            uiQuad({r.x - w, r.y, w, r.height}, {0, 0}, {1, 1}, frame, white_);
            uiQuad({r.x + r.width, r.y, w, r.height}, {0, 0}, {1, 1}, frame, white_);
        }
    }
    // Children come after their parent's own pictures and so paint over them.
    for (Transform* child : o.transform().children()) uiNode(child->gameObject(), space, groups, false, scale);
}

// Queues two triangles. Quads with the same texture in a row share one draw call; a change of
// texture flushes first, which keeps the painting order.
void GlRenderer::uiQuad(const Rect& r, glm::vec2 uv0, glm::vec2 uv1, const glm::vec4& color, GLuint texture) {
    if (texture != uiTexture_) {
        flushUi();
        uiTexture_ = texture;
    }
    // Pictures keep rows from the top: the top edge reads v = uv0.y.
    const glm::vec2 a = r.min(), b = r.max();
    // y grows upwards here, so the lower corners (a.y) take uv1.y: with uv from (0,0) to (1,1) the
    // lower left corner reads (0,1).
    const UiVertex v[6] = {{{a.x, a.y}, {uv0.x, uv1.y}, color}, {{b.x, a.y}, {uv1.x, uv1.y}, color},
                           {{b.x, b.y}, {uv1.x, uv0.y}, color}, {{a.x, a.y}, {uv0.x, uv1.y}, color},
                           {{b.x, b.y}, {uv1.x, uv0.y}, color}, {{a.x, b.y}, {uv0.x, uv0.y}, color}};
    uiVertices_.insert(uiVertices_.end(), std::begin(v), std::end(v));
}

void GlRenderer::flushUi() {
    if (uiVertices_.empty() || !uiTexture_) {
        uiVertices_.clear();
        return;
    }
    if (recording_) {
        std::vector<UiVertex>& all = recording_->vertices;
        // The batch's start is the vertex count before the append: after 12 recorded vertices, a
        // quad becomes first 12, count 6.
        recording_->batches.push_back({uiTexture_, GLint(all.size()), GLsizei(uiVertices_.size())});
        all.insert(all.end(), uiVertices_.begin(), uiVertices_.end());
        ++stats_.drawCalls;
        uiVertices_.clear();
        return;
    }
    stream(uiVbo_, uiCapacity_, uiVertices_.data(), uiVertices_.size() * sizeof(UiVertex));
    glUseProgram(programs_[std::size_t(uiProgram_)].id);
    glActiveTexture(GL_TEXTURE0);
    // Bound at the draw and not in uiQuad, because rasterising a glyph in between binds its atlas
    // page to upload it.
    glBindTexture(GL_TEXTURE_2D, uiTexture_);
    glBindVertexArray(uiVao_);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVertices_.size()));
    glBindVertexArray(0);
    ++stats_.drawCalls;
    uiVertices_.clear();
}

// Gives the atlas for a font, opened on first use. Returns nullptr when neither that font nor the
// renderer's own can be used, and the caller then skips the text.
GlyphAtlas* GlRenderer::atlasFor(const std::shared_ptr<Font>& font) {
    if (!font) return fontOk_ ? &atlas_ : nullptr;
    auto it = fontAtlases_.find(font.get());
    if (it == fontAtlases_.end()) {
        FontAtlas entry{font, std::make_unique<GlyphAtlas>()};
        if (std::string error; !entry.atlas->openBytes(font->bytes, "\"" + font->name + "\"", error)) {
            log_.error("text: " + error + "; its texts are drawn in the renderer's own font");
            // The entry stays in the map without an atlas, so a bad font is opened and logged
            // once, not every frame.
            entry.atlas.reset();
        }
        it = fontAtlases_.emplace(font.get(), std::move(entry)).first;
    }
    if (it->second.atlas) return it->second.atlas.get();
    return fontOk_ ? &atlas_ : nullptr;
}

// Works in two passes: first the text is cut into byte ranges with their widths (textLines_), then
// each line is placed by the alignment and its glyphs are queued. An alignment of 5 gives column
// 2, row 1: right, middle.
void GlRenderer::uiText(GlyphAtlas& atlas, const std::string& text, const Rect& r, int px, int alignment,
                        const glm::vec4& color) {
    const float lineH = atlas.lineHeight(px);
    const float ascent = atlas.ascender(px);
    const float space = atlas.glyph(' ', px).advance;
    const int column = alignment % 3, row = alignment / 3;  // 0: left / upper … 2: right / lower
    // Lines: words wrap at the rectangle's width, '\n' breaks; a word longer than a line
    // stays on its own line and is cut by the rectangle's edges.
    textLines_.clear();
    std::size_t i = 0;
    while (true) {
        TextLine line{i, i, 0};
        float width = 0;
        std::size_t scan = i;
        bool hardBreak = false;
        while (scan <= text.size()) {
            std::size_t wordEnd = scan;
            float w = width;
            while (wordEnd < text.size() && text[wordEnd] != ' ' && text[wordEnd] != '\n') {
                std::size_t k = wordEnd;
                w += atlas.glyph(nextCodepoint(text, k), px).advance;
                wordEnd = k;
            }
            // The first word is accepted however wide it is, otherwise the loop would not advance.
            // With a width of 100, a space of 10 and words of 60 and 50, the second would reach
            // 120, so the line ends at 60 and `scan` stays on the second word.
            if (w > r.width && line.end > line.start) break;  // this word starts the next line
            line.end = wordEnd;
            line.width = w;
            // Steps over the separator. At the end of the text this gives size + 1, which ends the
            // outer loop below; after a final '\n' it gives just size, so one more, empty line
            // follows.
            scan = wordEnd + 1;
            if (wordEnd >= text.size()) break;
            if (text[wordEnd] == '\n') {
                hardBreak = true;
                break;
            }
            width = w + space;
        }
        textLines_.push_back(line);
        if (scan > text.size()) break;
        i = scan;
        if (!hardBreak) {
            while (i < text.size() && text[i] == ' ') ++i;  // spaces at a wrap vanish
            if (i >= text.size()) break;
        }
    }
    // The height from the last baseline to the first line's ascent. With a line height of 20, an
    // ascent of 15 and three lines it is 55; in a rectangle from 0 to 100 the first baseline is
    // then 85 (upper), 62.5 (middle) or 40 (lower), the last putting the final baseline on the
    // bottom edge.
    const float blockH = float(textLines_.size() - 1) * lineH + ascent;
    float baseline = row == 0   ? r.y + r.height - ascent
                     : row == 1 ? r.y + (r.height + blockH) * 0.5f - ascent
                                : r.y + blockH - ascent;
    for (const TextLine& line : textLines_) {
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
        // nextCodepoint moves k on, so the loop has no step of its own.
        for (std::size_t k = line.start; k < line.end;) {
            const Glyph& g = atlas.glyph(nextCodepoint(text, k), px);
            if (g.size.x > 0) {
                // Only the drawn position is rounded, for sharp glyphs; x keeps its fraction so
                // that rounding errors do not add up along the line.
                const Rect q{std::round(x + g.bearing.x), std::round(baseline + g.bearing.y - g.size.y), g.size.x,
                             g.size.y};
                // Cut at the rectangle: no glyph pixel outside it.
                const float x0 = std::max(q.x, r.x), x1 = std::min(q.x + q.width, r.x + r.width);
                const float y0 = std::max(q.y, r.y), y1 = std::min(q.y + q.height, r.y + r.height);
                if (x1 > x0 && y1 > y0) {
                    // Texture coordinates per pixel: cutting 4 pixels off the left of a 10-pixel
                    // glyph moves its left u by 0.4 of the glyph's span.
                    const glm::vec2 du = (g.uv1 - g.uv0) / glm::vec2(q.width, q.height);
                    // Atlas rows run from the glyph's top: v grows downwards.
                    const glm::vec2 uv0(g.uv0.x + (x0 - q.x) * du.x, g.uv0.y + (q.y + q.height - y1) * du.y);
                    const glm::vec2 uv1(g.uv0.x + (x1 - q.x) * du.x, g.uv0.y + (q.y + q.height - y0) * du.y);
                    uiQuad({x0, y0, x1 - x0, y1 - y0}, uv0, uv1, color, g.texture);
                }
            }
            x += g.advance;
        }
        baseline -= lineH;
    }
}

}  // namespace hb::gl
