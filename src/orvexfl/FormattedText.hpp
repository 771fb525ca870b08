#pragma once
// Formatted markup text drawn all at once: every font and colour group of the
// glyph map is one InnerText child, and glyphs whose character carries an
// icon function (`userData`) show the display object it makes, placed at the
// glyph (rounded while CharacterPos::ROUND is set) and added on top.
//
// Children are kept from text to text: prepareMap seeds the new glyph map
// with an empty group for every group on screen, so a group the new text
// still uses is redrawn in place, one it leaves empty is removed, and a new
// group gets a new child at the top. The icons a rendering added are removed
// at the start of the next one, so a new text never shows the old text's
// icons (an icon function that returns the same object again gets it back).
//
// A text given to the constructor is laid out there, before any subclass
// override exists: subclasses with tags of their own pass no text and call
// setText at the end of their own constructor.
//
// `bounds` (getRectangle, the Bounded face) is the union of every drawn glyph
// and icon rectangle of the last rendering; the empty-union start value
// 100000, 100000, -200000, -200000 when nothing was drawn.

#include <cstdint>

#include "orvex/display/Rectangle2D.hpp"
#include "orvexfl/Bounded.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/InnerText.hpp"
#include "platform/display/DisplayObject.hpp"

namespace orvexfl {

class FormattedText : public FormattedTextBase, public Bounded {
 public:
  RT_CLASS(FormattedText)

  using ChildMap = rt::IntMap<rt::Ref<InnerText>>;
  using TextMap = rt::ObjectMap<rt::Ref<ChildMap>>;
  using Icons = rt::Array<rt::Ref<platform::display::DisplayObject>>;

  FormattedText(double width, bool wrap, const rt::String& text = rt::String(), int32_t alignment = 0,
                bool wordWrap = true);
  explicit FormattedText(rt::EmptyTag) : FormattedTextBase(rt::EmptyTag{}) {}

  rt::Ref<TextMap> text;  // key -> colour -> the child drawing that group
  rt::Ref<orvex::display::Rectangle2D> bounds;
  rt::Ref<Icons> icons;   // the icon objects the last rendering added

  rt::Ref<orvex::display::Rectangle2D> getRectangle() override { return bounds; }
  void prepareMap(const rt::Ref<GlyphMap>& map) override;
  void renderText(const rt::Ref<GlyphMap>& map) override;
  // Places the icon of an icon glyph and answers false (not drawn as a
  // tile); answers true for an ordinary glyph.
  bool renderIcons(const rt::Ref<orvex::text::CharacterPos>& pos);

  // Grows a rectangle by (x, y, w, h); a NaN edge of the rectangle is kept.
  static void unite(orvex::display::Rectangle2D& r, double x, double y, double w, double h);
  // Sets a rectangle to the empty-union start value.
  static void clearBounds(orvex::display::Rectangle2D& r);
};

}  // namespace orvexfl
