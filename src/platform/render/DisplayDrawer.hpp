#pragma once
// Draws the own content of display objects into the sprite batch: the
// Graphics of sprites and shapes and the image of bitmaps, with the
// object's world transform, world alpha, world colour transform and blend
// mode. `drawContent` is what the renderer installs as the display list's
// content renderer (DisplayObject::__contentRenderer); the walk over the
// children is the display list's own (__renderGL).
//
// Colour: a solid colour c (straight, 0..1) of fill alpha f under a colour
// transform (multipliers m, offsets o in 0..255) and world alpha w is drawn
// as colour clamp(c m + o / 255) with alpha clamp(f m_a + o_a / 255) w;
// texels the same way on their straight values. Bitmaps and fills are
// sampled with NEAREST unless their smoothing flag asks for LINEAR.

#include <cstdint>

#include "platform/display/Affine.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Tint.hpp"

namespace platform::render {

class RenderSession;

class DisplayDrawer {
 public:
  static void drawContent(RenderSession& rs, display::DisplayObject& o);
  static void drawGraphics(RenderSession& rs, display::Graphics& g, const display::Affine& toStage,
                           const display::Tint& tint, double alpha, int32_t blendMode);
  static void drawBitmap(RenderSession& rs, display::BitmapData& image, const display::Affine& toStage,
                         const display::Tint& tint, double alpha, int32_t blendMode, bool smooth);
};

}  // namespace platform::render
