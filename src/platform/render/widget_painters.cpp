/*
 * Paints UI widgets by adding draw commands to the brush's list. AddWidgetPainters ties a painter
 * to each widget type. A painter typically turns the canvas rect into window pixels, folds the
 * inherited alpha into the colour, takes a texture from one of the brush's caches and copies it.
 * Those textures are shared, so colour and alpha modulation are set anew before a copy. Painters
 * that narrow the clip put it back before they finish, and an open dropdown's list is queued to be
 * drawn later.
 */
#include "platform/render/widget_painters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/brush.h"
#include "platform/render/painter_registry.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/mask.h"
#include "platform/ui/particle_effect.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrolling_title.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace render {

namespace {

// Clockwise from the top (y down), the fan's rim on the rect's edge, corners included so the
// covered area is exact rather than a polygon cutting them.
std::vector<SDL_Vertex> RadialFan(const ui::Rect& r, float amount, SDL_Color color) {
  const float twoPi = 2 * std::numbers::pi_v<float>;
  float end = std::clamp(amount, 0.0f, 1.0f) * twoPi;
  float hw = r.width / 2, hh = r.height / 2;
  ui::Vec2 c = r.Center();
  // The angle from straight up to the top right corner: 45 degrees for a square, about 63 for a
  // rect twice as wide as it is high.
  float corner = std::atan2(hw, hh);
  std::vector<float> angles{0};
  for (float a : {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                  twoPi - corner}) {
    // Only corners the sweep has passed become rim points. Half a square gives 0, 45, 135 and 180
    // degrees, so three triangles.
    if (a < end) angles.push_back(a);
  }
  angles.push_back(end);
  auto rim = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                       std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    return ui::Vec2{c.x + dx * t, c.y + dy * t};
  };
  auto vertex = [&](ui::Vec2 p) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = color;
    // Texture coordinates follow the place in the whole rect, so a growing fan uncovers the
    // picture instead of stretching it.
    v.tex_coord = {(p.x - r.x) / r.width, (p.y - r.y) / r.height};
    return v;
  };
  std::vector<SDL_Vertex> triangles;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    // Slices of no width are left out; an amount of 0 has the angles 0 and 0 and gives no
    // triangles at all.
    if (angles[i + 1] <= angles[i]) continue;
    triangles.push_back(vertex(c));
    triangles.push_back(vertex(rim(angles[i])));
    triangles.push_back(vertex(rim(angles[i + 1])));
  }
  return triangles;
}

// Fitted like a sprite into whole window pixels, so a picture made at the size it is told it
// is shown at is copied unscaled; opaque unless faded.
void PaintImagePicture(const ui::Image& image, const ui::RectTransform& rt, Brush& b) {
  // The caller has checked that the image has a picture.
  ui::Texture& picture = *image.picture;
  SDL_Color color = ToSdl(image.color, rt.EffectiveAlpha());
  // A fully faded picture returns before the cache is asked for its texture.
  if (color.a == 0) return;
  ui::Rect box = b.view.ToWindow(rt.CanvasRect());
  if (box.width <= 0 || box.height <= 0) return;
  SDL_Texture* texture = b.pictures.Get(picture);
  if (!texture) return;
  ui::Rect fit = image.preserveAspect ? FitSprite(box, picture.width(), picture.height()) : box;
  int w = static_cast<int>(std::lround(fit.width)), h = static_cast<int>(std::lround(fit.height));
  if (w <= 0 || h <= 0) return;
  // Told the rounded size, the same one the copy below uses; an unrounded box could lead to a
  // picture a pixel off and a scaled copy.
  picture.ShownAt(w, h);
  SDL_FRect d{std::round(fit.x), std::round(fit.y), static_cast<float>(w), static_cast<float>(h)};
  SDL_SetTextureBlendMode(texture, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  b.list.SetTextureColorMod(texture, color.r, color.g, color.b);
  b.list.SetTextureAlphaMod(texture, color.a);
  // Rows stored bottom first would stand on their head, so the copy turns them over.
  SDL_RendererFlip flip = picture.RowsFromTop() ? SDL_FLIP_NONE : SDL_FLIP_VERTICAL;
  if (flip == SDL_FLIP_NONE)
    b.list.Copy(texture, nullptr, d, picture.version());
  else
    b.list.CopyEx(texture, nullptr, d, 0, {0, 0}, flip, picture.version());
}

// A live picture takes precedence over a sprite, and an image with neither is a plain block of its
// colour. The fill is then applied in one of two ways: a radial one becomes a fan of triangles, a
// straight one cuts source and destination alike.
void PaintImage(const ui::Image& image, const ui::RectTransform& rt, Brush& b) {
  if (!ui::DrawsOwnImage(image.gameObject())) return;
  if (image.picture) {
    PaintImagePicture(image, rt, b);
    return;
  }
  const ui::CanvasView& view = b.view;
  float alpha = rt.EffectiveAlpha();
  SDL_Color color = ToSdl(image.color, alpha);
  if (color.a == 0) return;
  ui::Rect dst = view.ToWindow(rt.CanvasRect());
  if (dst.width <= 0 || dst.height <= 0) return;
  const SpriteCache::Entry* entry = nullptr;
  if (image.sprite && image.sprite->width > 0 && image.sprite->height > 0) {
    // The sprite is asked for at a size worked out from the image, its rect and the view, so the
    // texture may be smaller or larger than the sprite's own width and height.
    auto [w, h] = SpriteCache::DecodeSize(image, rt, view);
    entry = b.sprites.Get(image.sprite, w, h, b.waitForSprites);
  }
  SDL_Texture* texture = entry ? entry->texture.get() : nullptr;
  if (image.sprite && !texture) return;  // a broken sprite shows nothing rather than a block
  // Proportions come from the sprite itself, not from the decoded texture, whose rounded sides
  // could differ slightly.
  if (texture && image.preserveAspect)
    dst = FitSprite(dst, image.sprite->width, image.sprite->height);
  if (dst.width <= 0 || dst.height <= 0) return;
  float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // An empty bar has to stop here, because the source rect below is never less than one pixel wide
  // or high.
  if (image.fillMethod != ui::FillMethod::None && fill <= 0) return;

  // Only a plain copy of an opaque picture replaces its rect: a turned one has see-through
  // corners, and a fan's triangles are blended at their edges.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // A full circle is the whole rect, so it falls through to the plain copy, which can skip
  // blending for an opaque picture.
  if (image.fillMethod == ui::FillMethod::Radial360 && fill < 1) {
    auto fan = RadialFan(dst, fill, color);
    if (texture) {
      // The tint travels in the fan's vertices, so the texture's own modulation is set to neutral.
      b.list.SetTextureColorMod(texture, 255, 255, 255);
      b.list.SetTextureAlphaMod(texture, 255);
    }
    b.list.Geometry(texture, fan.data(), static_cast<int>(fan.size()));
    return;
  }

  // Source and destination cut by the same fraction, so a filling bar does not squash.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // Horizontal keeps the left part.
  if (image.fillMethod == ui::FillMethod::Horizontal) {
    dst.width *= fill;
    u1 = fill;
  } else if (image.fillMethod == ui::FillMethod::Vertical) {
    // Vertical fills from the bottom up: a 200 pixel bar at 0.25 moves down by 150, is 50 high and
    // takes the source from 0.75 to 1.
    dst.y += dst.height * (1 - fill);
    dst.height *= fill;
    v0 = 1 - fill;
  }
  SDL_FRect d = ToSdl(dst);
  if (!texture) {
    b.list.SetDrawColor(color.r, color.g, color.b, color.a);
    b.list.FillRectF(d);
    return;
  }
  int tw = entry->width, th = entry->height;
  // The fractions are of the decoded texture's pixels. A width that rounds to nothing is raised to
  // one: 0.005 of 64 pixels is 0.32, which would otherwise be an empty source.
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
  b.list.SetTextureColorMod(texture, color.r, color.g, color.b);
  b.list.SetTextureAlphaMod(texture, color.a);
  if (float z = rt.localEulerAngles.z; z != 0) {
    // Turned about the rect's pivot, counter-clockwise on screen for a positive z, as raw
    // images are.
    SDL_FPoint pivot{rt.pivot.x * dst.width, rt.pivot.y * dst.height};
    b.list.CopyEx(texture, &src, d, -z, pivot, SDL_FLIP_NONE);
    return;
  }
  // With no see-through pixel and no fading, the copy can overwrite what is below. This comes
  // after the turned case has returned, since that one needs blending for its corners.
  if (entry->opaque && color.a == 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  b.list.Copy(texture, &src, d, 0, entry->transparent);
}

// Shows the part of a texture that uvRect names. Mirroring can come from a negative scale, a
// negative uv size or the order of the rows. Each of these toggles a flip flag, so two on the same
// axis cancel out.
void PaintRawImage(const ui::RawImage& image, const ui::RectTransform& rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  if (!image.texture) return;
  SDL_Color color = ToSdl(image.color, rt.EffectiveAlpha());
  if (color.a == 0) return;
  SDL_Texture* texture = b.pictures.Get(*image.texture);
  if (!texture) return;
  ui::Rect dst = view.ToWindow(rt.CanvasRect());
  if (dst.width <= 0 || dst.height <= 0) return;
  ui::Vec2 scale = rt.EffectiveScale();
  // The destination rect is drawn with a positive size, so a negative scale has to be expressed as
  // a flip.
  bool mirrorX = scale.x < 0, mirrorY = scale.y < 0;
  // Pixels uploaded bottom row first make SDL's row of a texture v be v * height, and the
  // picture stands upright only when SDL flips it; rows from the top stand as they are, their
  // texture v counted from the top.
  const ui::Rect& uv = image.uvRect;
  const bool fromTop = image.texture->RowsFromTop();
  float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  bool flipX = mirrorX, flipY = fromTop ? mirrorY : !mirrorY;
  // A uvRect with x 1 and width -1 runs from 1 to 0. SDL wants a source of positive size, so the
  // ends are swapped to 0 and 1 and the mirroring moves into the flag.
  if (u1 < u0) {
    std::swap(u0, u1);
    flipX = !flipX;
  }
  if (v1 < v0) {
    std::swap(v0, v1);
    flipY = !flipY;
  }
  // uvRect counts v from the bottom, so for rows from the top the range is turned over: 0 to 0.25,
  // the lowest quarter, becomes 0.75 to 1.
  if (fromTop) std::tie(v0, v1) = std::pair{1 - v1, 1 - v0};
  int tw = image.texture->width(), th = image.texture->height();
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
               std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
  SDL_FRect d = ToSdl(dst);
  // A mirrored widget has its pivot on the other side: 0.25 of the width is measured as 0.75.
  SDL_FPoint pivot{(mirrorX ? 1 - rt.pivot.x : rt.pivot.x) * dst.width,
                   (mirrorY ? 1 - rt.pivot.y : rt.pivot.y) * dst.height};
  // Combined as an int because C++ does not turn the result of | back into the enum by itself; the
  // call below casts it.
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  b.list.SetTextureColorMod(texture, color.r, color.g, color.b);
  b.list.SetTextureAlphaMod(texture, color.a);
  // A positive z turns counter-clockwise on screen; SDL's angle runs clockwise.
  b.list.CopyEx(texture, &src, d, -rt.localEulerAngles.z, pivot,
                static_cast<SDL_RendererFlip>(flip), image.texture->version());
}

// Settles the size, then leaves wrapping, colour and placement to DrawString. A maxSize above 0
// switches on fitting the text to its box; otherwise fontSize is used as it is.
void PaintText(const ui::Text& text, const ui::RectTransform& rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  // Alignments count through the three columns row by row, so value 4 is column 1 of the second
  // row: centred across and in the middle of the height.
  int column = static_cast<int>(text.alignment) % 3;  // 0 left, 1 centre, 2 right
  bool middle = static_cast<int>(text.alignment) >= 3;
  ui::Rect box = view.ToWindow(rt.CanvasRect());
  ui::Vec2 scale = rt.EffectiveScale();
  StringExtras extras{text.outlineWidth, text.outlineColor, false};
  float size = text.fontSize;
  if (text.maxSize > 0) {
    std::optional<float> fit = b.texts.FittingSize(text, box, scale, view);
    // A size that fits was measured on one line and is drawn that way. When none fits, oneLine
    // stays false and the text is drawn at the smallest size.
    extras.oneLine = fit.has_value();
    // Should minSize exceed maxSize, the smaller wins: 20 and 16 give 16. The size never falls
    // below 1.
    size = fit.value_or(std::max(1.0f, std::min(text.minSize, text.maxSize)));
  }
  b.DrawString(text.text, size, text.bold, text.color, column, middle, box, scale,
               rt.EffectiveAlpha(), text.gameObject(), extras);
}

// Draws the line once or as a repeating band, moved by the title's current offset and cut to its
// own box.
void PaintScrollingTitle(const ui::ScrollingTitle& title, const ui::RectTransform& rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  const SDL_Rect& clip = b.clip;
  if (title.text.empty()) return;
  SDL_Color color = ToSdl(title.color, rt.EffectiveAlpha());
  ui::Vec2 scale = rt.EffectiveScale();
  if (color.a == 0 || scale.x <= 0 || scale.y <= 0) return;
  ui::Rect box = view.ToWindow(rt.CanvasRect());
  int pixelSize = std::max(1, static_cast<int>(std::lround(title.fontSize * view.scale())));
  // Wrap 0 keeps the title on one line however long it is; the scrolling takes the place of
  // wrapping.
  TextCache::Entry* t = b.texts.Get(title.text, pixelSize, title.bold, 0, 0, title.gameObject());
  if (!t) return;
  // Its own box cuts the line, within whatever masks above it allow.
  SDL_Rect own{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
               static_cast<int>(std::ceil(box.width)), static_cast<int>(std::ceil(box.height))};
  SDL_Rect cut;
  // When the box lies wholly outside the clip, nothing is drawn and the clip has not been touched
  // yet, so there is nothing to put back.
  if (!SDL_IntersectRect(&clip, &own, &cut)) return;
  b.list.SetClipRect(&cut);
  // The texture is rendered at the view's scale only, so the widget's own scale is applied here,
  // when it is drawn.
  float w = t->width * scale.x, h = t->height * scale.y;
  float units = view.scale() * scale.x;  // window pixels per canvas unit along the line
  // Offset works in canvas units, so lengths are divided on the way in and the result is
  // multiplied on the way out. With 3 pixels to a unit, a 900 pixel line is passed as 300, and an
  // answer of 20 moves it by 60 pixels.
  float offset = title.Offset(w / units, box.width / units) * units;
  // A negative gap counts as none, so the copies never overlap.
  float period = w + std::max(0.0f, title.gap) * units;
  b.list.SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  b.list.SetTextureAlphaMod(t->texture.get(), color.a);
  // Fits: drawn once, centred; else as many copies, a period apart, as cover the box.
  float start = box.x - offset, end = box.x + box.width;
  int copies = start >= end     ? 0
               : w <= box.width ? 1
                                : static_cast<int>(std::ceil((end - start) / period));
  for (int i = 0; i < copies; ++i) {
    SDL_FRect d{start + static_cast<float>(i) * period, box.y + (box.height - h) / 2, w, h};
    b.list.Copy(t->texture.get(), nullptr, d);
  }
  // The clip belongs to the widgets painted next as well, so the narrower one must not stay.
  b.list.SetClipRect(&clip);
}

// Paints from back to front: the whole track, the filled part up to the value, then the handle
// over both.
void PaintSlider(const ui::Slider& slider, const ui::RectTransform& rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  // A track a third of the height, the handle a circle as tall as the widget.
  float trackHeight = r.height / 3;
  // Centred in the height: a widget 30 pixels high has its track from 10 to 20.
  ui::Rect track{r.x, r.y + (r.height - trackHeight) / 2, r.width, trackHeight};
  b.FillRect(track, slider.trackColor, alpha);
  // On whole pixels: the fill's end and the handle move on together, once a pixel, and a
  // playing track's slider creeping along draws a frame only when its picture changes.
  float at = std::floor(r.x + r.width * slider.NormalizedValue());
  b.FillRect({track.x, track.y, at - track.x, track.height}, slider.fillColor, alpha);
  SDL_Texture* dot = b.Dot();
  // Without the dot texture the slider still shows its track and fill, only no handle.
  if (!dot) return;
  float size = r.height * ui::Slider::kHandleDiameter;
  // Both discs share the centre, the value's position across and the middle of the widget's
  // height, so the smaller one leaves an even rim.
  auto circle = [&](float d, const ui::Color& c) {
    SDL_Color color = ToSdl(c, alpha);
    SDL_FRect box{at - d / 2, r.y + (r.height - d) / 2, d, d};
    b.list.SetTextureColorMod(dot, color.r, color.g, color.b);
    b.list.SetTextureAlphaMod(dot, color.a);
    b.list.Copy(dot, nullptr, box);
  };
  circle(size, slider.fillColor);  // a coloured rim keeps a white handle visible
  // Dividing by kHandleDiameter cancels the factor in size, so this disc is 0.85 of the widget's
  // height whatever that constant is: 34 pixels for a height of 40.
  circle(size * 0.85f / ui::Slider::kHandleDiameter, slider.handleColor);
}

// Paints the frame and background, then either the placeholder or the typed text. The counter is
// drawn before the text because it takes its room from the same inner box.
void PaintInputField(const ui::InputField& field, const ui::RectTransform& rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  // Four canvas units, but at least one pixel, so the frame does not vanish in a small window.
  float border = std::max(1.0f, 4 * view.scale());
  b.FillRect(r, field.focused() ? field.focusColor : ui::Color{0.8f, 0.82f, 0.88f, 1}, alpha);
  b.FillRect({r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border},
             field.backgroundColor, alpha);
  float pad = 24 * view.scale();
  ui::Vec2 scale = rt.EffectiveScale();
  ui::Rect inner{r.x + pad, r.y, r.width - 2 * pad, r.height};
  std::string shown = field.DisplayText();
  // Once the field has focus the placeholder gives way to the caret, even while nothing is typed.
  if (shown.empty() && !field.focused()) {
    b.DrawString(field.placeholder, field.fontSize, false, field.placeholderColor, 0, true, inner,
                 scale, alpha, field.gameObject(), {0, {}, true});
    return;
  }
  // While typing, the count against the limit sits at the right end, warning when full: the
  // field takes no more, and says so.
  if (field.focused() && field.characterLimit > 0) {
    size_t count = ui::InputField::CharacterCount(field.text());
    bool full = count >= static_cast<size_t>(field.characterLimit);
    std::string counter = std::to_string(count) + "/" + std::to_string(field.characterLimit);
    float counterSize = field.fontSize * 0.6f;
    b.DrawString(counter, counterSize, full,
                 full ? ui::Color{0.85f, 0.3f, 0.15f, 1} : field.placeholderColor, 2, true, inner,
                 scale, alpha, field.gameObject(), {0, {}, true});
    // The same rounding as for other text here, applied to the counter's smaller size, so that its
    // width can be measured from the cached texture.
    int counterPixels = std::max(1, static_cast<int>(std::lround(counterSize * view.scale())));
    if (TextCache::Entry* c = b.texts.Get(counter, counterPixels, full, 0, 2, field.gameObject())) {
      // Half the counter's text size is kept as a gap: a counter 60 pixels wide at size 20 takes
      // 70, before the widget's scale.
      int reserved = c->width + counterPixels / 2;  // whole pixels
      inner.width -= reserved * scale.x;
    }
  }
  if (field.focused()) shown += "|";  // the caret sits after the last character typed
  // One line: a text longer than the box scrolls so its end (where typing goes on) shows.
  int pixelSize = std::max(1, static_cast<int>(std::lround(field.fontSize * view.scale())));
  TextCache::Entry* t = b.texts.Get(shown, pixelSize, false, 0, 0, field.gameObject());
  // In a narrow field the padding and the counter may leave no room, and then the text is left
  // out.
  if (!t || inner.width <= 0) return;
  float w = t->width * scale.x, h = t->height * scale.y;
  // While typing, a 300 pixel text in a 200 pixel box starts 100 pixels left of it so the end
  // shows; without focus the beginning shows.
  float x = w > inner.width && field.focused() ? inner.x + inner.width - w : inner.x;
  SDL_Rect outer;
  // Read from the list and not from the brush, so that exactly what was in force can be restored.
  // An empty rect here means that no clip is set.
  b.list.GetClipRect(&outer);
  SDL_Rect own{static_cast<int>(std::floor(inner.x)), static_cast<int>(std::floor(r.y)),
               static_cast<int>(std::ceil(inner.width)), static_cast<int>(std::ceil(r.height))};
  SDL_Rect cut;
  if (SDL_RectEmpty(&outer))
    cut = own;
  else if (!SDL_IntersectRect(&outer, &own, &cut))
    return;
  b.list.SetClipRect(&cut);
  SDL_Color color = ToSdl(field.textColor, alpha);
  SDL_FRect d{x, inner.y + (inner.height - h) / 2, w, h};
  b.list.SetTextureColorMod(t->texture.get(), color.r, color.g, color.b);
  b.list.SetTextureAlphaMod(t->texture.get(), color.a);
  b.list.Copy(t->texture.get(), nullptr, d);
  // Having no clip is restored with nullptr, which switches clipping off, whereas a rect would
  // keep it on.
  b.list.SetClipRect(SDL_RectEmpty(&outer) ? nullptr : &outer);
}

// Open lists are drawn after everything else: they lie over the widgets below the box.
void PaintDropdownList(const ui::Dropdown& dropdown, const ui::RectTransform& rt, Brush& b) {
  // Each option is a row with its own thin frame, made by laying a smaller rect over a larger one.
  // The chosen row takes the highlight colour and white bold text.
  const ui::CanvasView& view = b.view;
  float alpha = rt.EffectiveAlpha();
  float pad = 24 * view.scale();
  for (int i = 0; i < static_cast<int>(dropdown.options.size()); ++i) {
    ui::Rect row = view.ToWindow(dropdown.OptionRect(i));
    bool chosen = i == dropdown.value();
    b.FillRect(row, ui::Color{0.8f, 0.82f, 0.88f, 1}, alpha);
    b.FillRect({row.x + 2, row.y + 2, row.width - 4, row.height - 4},
               chosen ? dropdown.highlightColor : dropdown.backgroundColor, alpha);
    b.DrawString(dropdown.options[static_cast<size_t>(i)], dropdown.fontSize, chosen,
                 chosen ? ui::Color::White : dropdown.textColor, 0, true,
                 {row.x + pad, row.y, row.width - 2 * pad, row.height}, rt.EffectiveScale(), alpha,
                 dropdown.gameObject());
  }
}

// The closed box is painted at once, while the list waits in the brush's queue.
void PaintDropdown(const ui::Dropdown& dropdown, const ui::RectTransform& rt, Brush& b) {
  // The queued call holds references, so the dropdown and its rect must live until it has run. It
  // is queued before the size check, so an open list shows even when the box itself has no area.
  if (dropdown.isOpen())
    b.Later([&dropdown, &rt](Brush& later) { PaintDropdownList(dropdown, rt, later); });
  const ui::CanvasView& view = b.view;
  float alpha = rt.EffectiveAlpha();
  ui::Rect r = view.ToWindow(rt.CanvasRect());
  if (r.width <= 0 || r.height <= 0) return;
  float border = std::max(1.0f, 4 * view.scale());
  // The frame is the highlight colour left visible around a smaller background rect.
  b.FillRect(r, dropdown.highlightColor, alpha);
  b.FillRect({r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border},
             dropdown.backgroundColor, alpha);
  float pad = 24 * view.scale();
  b.DrawString(dropdown.CaptionText(), dropdown.fontSize, true, dropdown.textColor, 0, true,
               {r.x + pad, r.y, r.width - 2 * pad, r.height}, rt.EffectiveScale(), alpha,
               dropdown.gameObject());
  // Drawn in the same padded box as the caption but against its right end, with a different sign
  // for open and closed.
  b.DrawString(dropdown.isOpen() ? "\xE2\x96\xB2" : "\xE2\x96\xBC", dropdown.fontSize, false,
               dropdown.highlightColor, 2, true, {r.x + pad, r.y, r.width - 2 * pad, r.height},
               rt.EffectiveScale(), alpha, dropdown.gameObject());
}

// Draws each particle as a tinted copy of one round dot. The rect may be null, as this painter is
// registered without one; the effect then sits at the centre of the canvas with scale 1 and full
// alpha.
void PaintParticles(const ui::ParticleEffect& fx, const ui::RectTransform* rt, Brush& b) {
  const ui::CanvasView& view = b.view;
  if (fx.particles().empty()) return;
  SDL_Texture* dot = b.Dot();
  if (!dot) return;
  ui::Vec2 centre =
      rt ? rt->CanvasRect().Center() : ui::Vec2{ui::kCanvasWidth / 2, ui::kCanvasHeight / 2};
  ui::Vec2 scale = rt ? rt->EffectiveScale() : ui::Vec2{1, 1};
  float alpha = rt ? rt->EffectiveAlpha() : 1;
  for (const ui::Particle& p : fx.particles()) {
    SDL_Color color = ToSdl(p.color, alpha);
    if (color.a == 0) continue;
    // Positions are offsets from the centre in canvas units, scaled with the widget before they
    // become window pixels.
    ui::Vec2 at = view.ToWindow(
        ui::Vec2{centre.x + p.position.x * scale.x, centre.y + p.position.y * scale.y});
    // The larger of the two scales sets the size, so a dot stays round under uneven scaling: size
    // 10 at view scale 1.5 and scales 1 and 2 is 30 pixels across.
    float size = p.size * view.scale() * std::max(scale.x, scale.y);
    SDL_FRect d{at.x - size / 2, at.y - size / 2, size, size};
    // The dot is shared by all particles and with the slider's handle, so its tint is set before
    // every copy.
    b.list.SetTextureColorMod(dot, color.r, color.g, color.b);
    b.list.SetTextureAlphaMod(dot, color.a);
    b.list.Copy(dot, nullptr, d);
  }
}

}  // namespace

// A widget type gets its painter here and needs one line per type. ParticleEffect is added apart
// from the rest because its painter takes the rect as a pointer that may be null.
void AddWidgetPainters(PainterRegistry& registry) {
  registry.Add<ui::Image>(PaintImage);
  registry.Add<ui::RawImage>(PaintRawImage);
  registry.Add<ui::Text>(PaintText);
  registry.Add<ui::ScrollingTitle>(PaintScrollingTitle);
  registry.AddWithoutRect<ui::ParticleEffect>(PaintParticles);
  registry.Add<ui::Slider>(PaintSlider);
  registry.Add<ui::InputField>(PaintInputField);
  registry.Add<ui::Dropdown>(PaintDropdown);
}

}  // namespace render
