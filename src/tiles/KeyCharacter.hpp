#pragma once
// The glyph of a [key=control] tag in formatted text: a glyph record that the
// character placer puts into the line like a letter (drawn at scale 0.5), and
// an icon function in `userData` that makes the key or gamepad button bound
// to the control (makeIcon). With W x H the cell size of the key-cap sheet
// AbstractKey::key_bitmap (0 x 0 while there is no sheet): xadvance W, id -1,
// and fitted to a font (fit): yoffset nearest(lineHeight - H), width
// nearest(W 0.5 / internalScaleX), height nearest(H 0.5 / internalScaleY),
// nearest(v) being floor(v + 0.5). One cached glyph serves every text, refit
// to each text's font before it is placed.

#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace tiles {

class KeyCharacter : public orvex::text::Character {
 public:
  RT_CLASS(KeyCharacter)

  KeyCharacter(const rt::String& control, const rt::Ref<orvex::text::Font>& font);
  explicit KeyCharacter(rt::EmptyTag) : Character(rt::EmptyTag{}) {}

  // Takes the font and recomputes yoffset, width and height from the stored
  // xadvance and the key sheet's current cell height.
  void fit(const rt::Ref<orvex::text::Font>& font);

  // A key renderer of the control's live binding, drawn at (W / 2, H / 2) and scaled by 0.5.
  static rt::Ref<platform::display::DisplayObject> makeIcon(const rt::String& control);
  // The key sheet's cell size (0 x 0 without a sheet).
  static int32_t cellWidth();
  static int32_t cellHeight();
};

}  // namespace tiles
