/*
 * Builds a text glyph that stands for a control, with metrics taken from the key-cap sheet and a
 * function in `userData` that makes its picture. The constructor reads the advance from the sheet
 * once and then runs `fit`, which may be called again for another font but leaves the advance
 * alone.
 */
#include "tiles/KeyCharacter.hpp"

#include <cmath>

#include "controls/KeyRenderer.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/controls/AbstractKey.hpp"
#include "runtime/Function.hpp"

namespace tiles {

namespace {
// Halves go up for negatives too: -2.5 gives -2, where std::round would give -3.
double nearest(double v) { return std::floor(v + 0.5); }
}  // namespace

int32_t KeyCharacter::cellWidth() {
  const auto& sheet = orvexfl::bindings::AbstractKey::key_bitmap;
  return sheet ? sheet->tileWidth : 0;
}

int32_t KeyCharacter::cellHeight() {
  const auto& sheet = orvexfl::bindings::AbstractKey::key_bitmap;
  return sheet ? sheet->tileHeight : 0;
}

KeyCharacter::KeyCharacter(const rt::String& control, const rt::Ref<orvex::text::Font>& font) : Character(font) {
  xadvance = cellWidth();
  id = -1;
  xoffset = yoffset = 0;
  x = 0;
  userData = rt::Dynamic(rt::fn([control]() { return makeIcon(control); }));
  // Comes last because `fit` computes the width from `xadvance`.
  fit(font);
}

void KeyCharacter::fit(const rt::Ref<orvex::text::Font>& f) {
  set_font(f);
  if (!f) rt::throwNullReference();
  const double h = cellHeight();
  yoffset = nearest(f->lineHeight - h);
  // An advance of 32 gives 32 at internalScaleX 0.5 and 8 at 2.
  width = static_cast<int32_t>(nearest(xadvance * 0.5 / f->internalScaleX));
  height = static_cast<int32_t>(nearest(h * 0.5 / f->internalScaleY));
}

rt::Ref<platform::display::DisplayObject> KeyCharacter::makeIcon(const rt::String& control) {
  auto r = rt::make<controls::KeyRenderer>(control, cellWidth() * 0.5, cellHeight() * 0.5, nullptr);
  r->set_scaleX(0.5);
  r->set_scaleY(0.5);
  return r;
}

}  // namespace tiles

RT_REGISTER(tiles::KeyCharacter, "com.tamsinvoll.tiles.KeyCharacter", orvex::text::Character)
void tiles::KeyCharacter::__reflect(rt::ClassBuilder<KeyCharacter>& b) {
  using K = KeyCharacter;
  b.ctor<rt::String, rt::Ref<orvex::text::Font>>().method("fit", &K::fit).staticMethod("makeIcon", &K::makeIcon);
}
