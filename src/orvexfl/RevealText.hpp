#pragma once
// Formatted markup text shown like a typewriter: the laid-out lines are
// uncovered one after another, each from left to right through a clip window
// whose width grows by TEXT_SPEED x delta every frame of the frame hub (so
// the reveal pauses with the world). A "[pause=S]" tag holds the reveal at
// its place for S x 60 units of reveal distance (S 1 without a value).
// onComplete runs once, at the first advance that finds nothing left to
// reveal; advanceReveal(large) shows the rest at once.
//
// Children, made in the constructor and never reordered: 0 the revealed
// lines, 1 the clip (a ScissorSprite clipped to `_mask`'s x, y, scaleX and
// scaleY) holding the line being revealed, 2 the invisible pending lines,
// 3 `_mask`.
//
// Lines come from the placer: a _RevealText::LineCharacterPlacer appends one
// _RevealText::Line whenever a line ends (line feed, wrap, finish), and every
// glyph's `line` is the absolute line it ended up on, so line n of the layout
// is lines[n]. With wrap false the placer never wraps (lines end only at line
// feeds), so such a text still reveals.
//
// The constructor sets its own placer after the base constructor (which can
// only apply the base's setStyle). Main thread only.

#include <cstdint>

#include "orvex/common/SortedArray.hpp"
#include "orvex/display/Rectangle2D.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Event.hpp"

namespace orvexfl {

namespace _RevealText {
class Line;
}

class RevealText : public FormattedTextBase, public EnterFrameHandler {
 public:
  RT_CLASS(RevealText)

  using Lines = rt::Array<rt::Ref<_RevealText::Line>>;
  using Pauses = rt::IntMap<rt::Ref<orvex::common::SortedArray>>;

  // `container` only goes to the clip (its pixel scale when it is a
  // FramebufferSprite).
  RevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text = rt::String(),
             int32_t alignment = 0, bool wordWrap = true, double linePadding = 0);
  explicit RevealText(rt::EmptyTag) : FormattedTextBase(rt::EmptyTag{}) {}

  // Reveal distance (pixels of line width) per frame unit; below 0.125 the
  // whole text shows in the first frame.
  static double TEXT_SPEED;

  rt::Ref<Lines> lines;  // shared with the placer, emptied and refilled in place
  rt::Ref<platform::display::Sprite> _mask;
  rt::Ref<rt::Function> onComplete;
  rt::Ref<Pauses> pause;  // line index -> pauses by x; null until a pause tag

  void setStyle(double width, bool wrap, int32_t alignment = 0, bool wordWrap = true,
                double linePadding = 0) override;
  // "pause" (value: the size of the hold) is recorded and answers true;
  // other tags answer false.
  bool startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>& map,
                      const rt::Ref<rt::Function>& insert) override;
  // Sorts the glyphs into their lines, finishes the lines and puts them all
  // in the pending holder.
  void renderText(const rt::Ref<GlyphMap>& map) override;
  // Starts over: no lines, pauses or holder contents, then the layout.
  void setText(const rt::String& text) override;

  // "addedToStage": registers with the frame hub once.
  virtual void init(const rt::Ref<rt::Event>& event);
  // "removedFromStage": unregisters.
  virtual void destroy(const rt::Ref<rt::Event>& event);

  void enter_frame(double delta) override;
  // Moves the reveal on by amount; the distance left over once nothing is
  // left to reveal (onComplete has then run), else 0.
  double advanceReveal(double amount);
  // Adds a placed character to the line of its `line` index (the last line
  // for an index past the end).
  void renderCharacter(const rt::Ref<orvex::text::CharacterPos>& pos, const rt::Dynamic& font, int32_t color);

  rt::Ref<platform::display::Sprite> get_revealed() const { return revealed_; }
  rt::Ref<ScissorSprite> get_clip() const { return clip_; }
  rt::Ref<platform::display::Sprite> get_pending() const { return pending_; }

 private:
  rt::Ref<platform::display::Sprite> revealed_;
  rt::Ref<ScissorSprite> clip_;
  rt::Ref<platform::display::Sprite> pending_;
};

namespace _RevealText {

// One laid-out line: its icons and, once finished, one InnerText per font
// and colour group; `bounds` is the box of all of it.
class Line : public platform::display::Sprite {
 public:
  RT_CLASS(Line)

  Line();

  rt::Ref<FormattedTextBase::GlyphMap> map;  // filled between the reset and finish, else null
  rt::Ref<orvex::display::Rectangle2D> bounds;

  // An icon glyph shows its object (added as a child); any other joins map.
  void addCharacter(const rt::Ref<orvex::text::CharacterPos>& pos, const rt::Dynamic& font, int32_t color);
  // One InnerText per non-empty group; map becomes null.
  void finish();
};

// One hold of the reveal at pen position x of a line.
class Pause : public rt::Object {
 public:
  RT_CLASS(Pause)

  // length: the decimal number read from the text (NaN without one; 1 when
  // null), times 60.
  explicit Pause(double x, const rt::String& length = rt::String());
  explicit Pause(rt::EmptyTag) {}

  double x = 0;
  double length = 0;  // the reveal distance still held here

  double getSortValue() { return x; }
};

// The wrapping placer that makes one Line per laid-out line of its
// RevealText (appending to the shared `lines` whenever a line ends) and
// grows lines to their glyphs' image heights. With `wrap` false it never
// breaks a line: lines end only at line feeds and at finish.
class LineCharacterPlacer : public orvex::text::WrapCharacterPlacer {
 public:
  RT_CLASS(LineCharacterPlacer)

  LineCharacterPlacer(const rt::Ref<RevealText::Lines>& lines, double width, int32_t alignment = 0,
                      bool wordWrap = true, double linePadding = 0, bool wrap = true);

  rt::Ref<RevealText::Lines> lines;
  bool wrap = true;

  rt::Ref<orvex::text::CharacterPos> place(const rt::Ref<orvex::text::Character>& character, int32_t last,
                                           double scale, int32_t id) override;
  // Detaches and forgets every line, then the base reset.
  void reset() override;
  void newLine(const rt::Ref<orvex::text::Font>& font, double scale) override;
  void advanceLine() override;
};

}  // namespace _RevealText

}  // namespace orvexfl
