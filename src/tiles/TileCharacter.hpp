#pragma once
// The glyph of a [tile=description] tag in formatted text: a glyph record
// the character placer puts into the line like a letter (at scale 1), with
// an icon function in `userData` fixed at construction: an empty sprite
// (makeNull) for a tile that is not registered, the playing animation
// (makeAnim) when the description names one, else the tile's still icon
// (Tile::makeIcon; "flip" is ignored for it). xadvance and `ht` are the
// tile's cell width and height (0 without a tile or sheet), id -1, and
// fitted to a font (fit): yoffset nearest(lineHeight - ht), width
// nearest(xadvance / internalScaleX), height nearest(ht / internalScaleY),
// nearest(v) being floor(v + 0.5). One cached glyph per description serves
// every text, refit to each text's font before it is placed.

#include <cstdint>

#include "orvex/text/Character.hpp"
#include "orvex/text/Font.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/Tile.hpp"

namespace tiles {

class TileCharacter : public orvex::text::Character {
 public:
  RT_CLASS(TileCharacter)

  TileCharacter(const rt::String& description, const rt::Ref<orvex::text::Font>& font);
  explicit TileCharacter(rt::EmptyTag) : Character(rt::EmptyTag{}) {}

  // The icon's height in pixels: the cell height of the tile's sheet.
  int32_t ht = 0;

  // Takes the font and recomputes yoffset, width and height from xadvance and ht.
  void fit(const rt::Ref<orvex::text::Font>& font);

  // The tile's animation playing in a loop at `fps` on the stage's frames;
  // mirrored (scaleX -1, anchorX -1, so it covers the same cell) when flipped.
  static rt::Ref<platform::display::DisplayObject> makeAnim(const rt::Ref<Tile>& tile, const rt::String& anim,
                                                            double fps, bool flip);
  static rt::Ref<platform::display::DisplayObject> makeNull();
};

}  // namespace tiles
