/*
 * Turns a tile description into a glyph that a text line can hold. The constructor parses the
 * description through TileFormattedText::getTile, takes its metrics from the tile and stores in
 * userData a closure that builds a new display object at each call, so one glyph can appear in
 * many places. fit runs last because it derives the font-dependent numbers from xadvance and ht.
 */
#include "tiles/TileCharacter.hpp"

#include <cmath>

#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"
#include "tiles/TileFormattedText.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace tiles {

namespace {
// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double tileCharacterNearest(double v) { return std::floor(v + 0.5); }
}  // namespace

TileCharacter::TileCharacter(const rt::String& description, const rt::Ref<orvex::text::Font>& font)
    : Character(font) {
  const rt::Ref<rt::Anon> t = TileFormattedText::getTile(description);
  const rt::Ref<Tile> tile = t->get(rt::Atom("tile")).as<Tile>();
  xadvance = tile ? tile->getWidth() : 0;
  ht = tile ? tile->getHeight() : 0;
  id = -1;
  xoffset = 0;
  x = y = 0;
  const rt::String anim = t->get(rt::Atom("anim")).toStringOrNull();
  if (!tile) {
    userData = rt::Dynamic(rt::fn([]() { return makeNull(); }));
  } else if (!anim.isNull()) {
    const double fps = t->get(rt::Atom("fps")).toFloat();
    const bool flip = t->get(rt::Atom("flip")).toBool();
    // The closure captures its own copies, so it does not depend on the parsed object `t`, which
    // ends with the constructor.
    userData = rt::Dynamic(rt::fn([tile, anim, fps, flip]() { return makeAnim(tile, anim, fps, flip); }));
  } else {
    userData = rt::Dynamic(rt::fn([tile]() { return Tile::makeIcon(rt::Dynamic(tile)); }));
  }
  fit(font);
}

void TileCharacter::fit(const rt::Ref<orvex::text::Font>& f) {
  set_font(f);
  if (!f) rt::throwNullReference();
  // Negative when the icon is taller than the line: lineHeight 20 and ht 32 give -12.
  yoffset = tileCharacterNearest(f->lineHeight - ht);
  // Divided by the font's internal scale, so xadvance 32 at a scale of 0.5 is stored as 64.
  width = static_cast<int32_t>(tileCharacterNearest(xadvance / f->internalScaleX));
  height = static_cast<int32_t>(tileCharacterNearest(ht / f->internalScaleY));
}

rt::Ref<platform::display::DisplayObject> TileCharacter::makeAnim(const rt::Ref<Tile>& tile, const rt::String& anim,
                                                                  double fps, bool flip) {
  auto s = rt::make<render::StaticPlayAnimation>(tile, anim, fps, true, nullptr, flip ? -1.0 : 0.0);
  if (flip) s->set_scaleX(-1);
  return s;
}

rt::Ref<platform::display::DisplayObject> TileCharacter::makeNull() { return rt::make<platform::display::Sprite>(); }

}  // namespace tiles

RT_REGISTER(tiles::TileCharacter, "com.tamsinvoll.tiles.TileCharacter", orvex::text::Character)
void tiles::TileCharacter::__reflect(rt::ClassBuilder<TileCharacter>& b) {
  using T = TileCharacter;
  b.ctor<rt::String, rt::Ref<orvex::text::Font>>()
      .field("ht", &T::ht)
      .method("fit", &T::fit)
      .staticMethod("makeAnim", &T::makeAnim)
      .staticMethod("makeNull", &T::makeNull);
}
