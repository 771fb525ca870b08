#pragma once
// The base text of the user interface: a sprite that shows one observable
// text in a bitmap font. Every character is looked up in the font, placed by
// a character placer and drawn as one tile of the font's page image, all
// glyphs of a text in one tilesheet call into the sprite's own graphics.
// While on the stage the sprite follows its text: every "updated" of the text
// redraws it. The font is read anew at every drawing (no listener on it).
//
// Construction does not draw; callers that measure call draw() at once (the
// result is the advance width times `scale`, getRectangle() the glyph box).
// A null text traces "Null Text!" with the call stack and shows a constant
// empty text; setText(null) does the same. A null font means
// FontManager.defaultFont.
//
// draw(charHook): clears the graphics, resets the placer, lays the text out
// with the placer's width divided by the drawing scale (so the width is in
// unscaled text pixels; it is restored afterwards), draws, and sets both
// scales to the drawing scale. That is `scale`, unless `fitWidth` is above 0
// and the text's advance width at `scale` exceeds it: then the text is drawn
// at the scale that makes it exactly `fitWidth` wide, moved down by half the
// line height it gave up, so it stays centred on the line it would have
// filled (`drawnScale` tells the scale used). Without a current font value
// nothing is drawn and 0 returned.
//
// Statics shared by every text (main thread only): `data` / `ct`, the tile
// records of the last drawCharacters (x, y, tile, and a 2 x 2 transform
// internalScaleX, 0, 0, internalScaleY when the font draws at another
// scale), and `chars` / `char_ct`, the placed characters of the last
// getChars. Both buffers are overwritten from the start and never shrink.
// SMOOTH is the program-wide smoothing switch of tile and bitmap drawing;
// the application root sets it at start-up.
//
// The character hook is called with (code, null) during layout (a Character
// answer replaces the font's glyph, anything else counts as no answer) and
// with (tile, CharacterPos) for every placed character while drawing (tile
// -1 for a glyph without image).
//
// A font's tiles come from its FontRenderer (below), made on first use and
// kept in the font's `userData`; nothing else may use that slot. A font
// whose page image is missing gets a renderer without a tilesheet and its
// texts draw nothing (they still measure).

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/CharacterPos.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/Bounded.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/Array.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"

namespace orvexfl {

namespace _TextSprite {
class FontRenderer;
}

class TextSprite : public platform::display::Sprite, public Bounded {
 public:
  RT_CLASS(TextSprite)

  using Mutable = orvex::common::mutables::Mutable;
  using Placed = rt::Array<rt::Ref<orvex::text::CharacterPos>>;

  TextSprite(const rt::Ref<Mutable>& text, const rt::Ref<orvex::text::CharacterPlacer>& placer, int32_t color,
             double scale, const rt::Ref<Mutable>& font);
  explicit TextSprite(rt::EmptyTag) {}

  rt::Ref<Mutable> text;
  double scale = 1;
  rt::Ref<orvex::text::CharacterPlacer> placer;
  rt::Ref<Mutable> font;
  rt::Ref<orvex::display::Rectangle2D> bounds;
  // The widest the text may be drawn, in the parent's pixels; 0: any width.
  double fitWidth = 0;
  // The scale of the latest drawing (`scale`, or less to keep within fitWidth).
  double drawnScale = 1;

  static bool SMOOTH;
  static rt::Ref<rt::Array<double>> data;
  static int32_t ct;
  static rt::Ref<Placed> chars;
  static int32_t char_ct;

  // "addedToStage": stops following (through the virtual destroy), follows
  // the text's "updated" and draws.
  virtual void init(const rt::Ref<rt::Event>& event);
  // "removedFromStage": stops following the text.
  virtual void destroy(const rt::Ref<rt::Event>& event);

  double draw(const rt::Ref<rt::Function>& charHook = nullptr);
  void setText(const rt::Ref<Mutable>& text);
  rt::Ref<orvex::display::Rectangle2D> getRectangle() override { return bounds; }
  void handleEvent(const rt::Ref<rt::Event>& event);
  // Told the placed characters after every layout of draw; nothing here.
  void updateChars(const rt::Ref<Placed>& chars, int32_t count);

  static double drawText(const rt::Ref<orvex::text::Font>& font, const rt::Ref<platform::display::Graphics>& graphics,
                         const rt::String& text, double x, double y,
                         const rt::Ref<orvex::text::CharacterPlacer>& placer, const rt::Ref<rt::Function>& onPlaced,
                         const rt::Ref<rt::Function>& charHook, const rt::Ref<orvex::display::Rectangle2D>& bounds);
  // Lays the text out into `chars` / `char_ct`; returns the advance width of
  // the text as one line (x and y are accepted and not used).
  static double getChars(const rt::Ref<orvex::text::Font>& font, const rt::String& text, double x, double y,
                         const rt::Ref<orvex::text::CharacterPlacer>& placer, const rt::Ref<rt::Function>& charHook);
  // Writes the tile records of placed characters into `data` / `ct`, grows
  // `bounds` (when given) by every glyph image and draws into the graphics
  // (when given). The first drawn glyph fixes the font of the whole call.
  static void drawCharacters(const rt::Ref<Placed>& chars, int32_t count,
                             const rt::Ref<platform::display::Graphics>& graphics, double x, double y,
                             const rt::Ref<rt::Function>& charHook,
                             const rt::Ref<orvex::display::Rectangle2D>& bounds);
  // Draws the values of `data` from first up to end with the font's tiles.
  static void drawTiles(const rt::Ref<orvex::text::Font>& font, const rt::Ref<platform::display::Graphics>& graphics,
                        int32_t first, int32_t end);
  static rt::Ref<_TextSprite::FontRenderer> getRenderer(const rt::Ref<orvex::text::Font>& font);
  static int32_t getTilesLength() { return ct; }
  // Tints: multiplier = (channel / range x amount + (1 - amount)) x
  // brightness for red, green and blue; alpha and offsets untouched.
  static void makeColor(platform::geom::ColorTransform& transform, int32_t color, double range = 255,
                        double amount = 1, double brightness = 1);
  static void setColor(const rt::Ref<platform::display::DisplayObject>& object, int32_t color, double range = 255,
                       double amount = 1, double brightness = 1);

 private:
  // The sprite's own "updated" listener (holds the sprite weakly).
  rt::Ref<rt::Function> updated_;
  rt::Ref<rt::Function> updatedListener();
  static rt::Ref<Mutable> emptyText();
};

namespace _TextSprite {

// One font's page image as a tilesheet with one tile per glyph that has an
// image, numbered from 0 in the order of the font's character map; `map`
// gives the tile of a character id. A null bitmap loads the font's page
// through Assets; when that fails `tilesheet` stays null.
class FontRenderer : public rt::Object {
 public:
  RT_CLASS(FontRenderer)

  FontRenderer(const rt::Ref<orvex::text::Font>& font, const rt::Ref<platform::display::BitmapData>& bitmap);
  explicit FontRenderer(rt::EmptyTag) {}

  rt::Ref<rt::IntMap<int32_t>> map;
  rt::Ref<platform::display::Tilesheet> tilesheet;
};

}  // namespace _TextSprite

}  // namespace orvexfl
