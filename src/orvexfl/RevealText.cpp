/*
 * Shows formatted text line by line, uncovering each line from left to right. Setting a text runs
 * the layout, in which the placer pushes Line sprites into an array shared with the text, and
 * pause tags are noted per line; renderText then sorts the characters into those lines and queues
 * them in pending_. While the object is on the stage the frame hub calls enter_frame, and
 * advanceReveal moves one line at a time from pending_ into clip_, widens the mask over it, and
 * passes it on to revealed_ when it is fully shown. Line order must stay the same through all
 * three holders, because the pauses are found by line number.
 */
#include "orvexfl/RevealText.hpp"

#include <algorithm>
#include <cmath>

#include "orvexfl/FormattedText.hpp"
#include "orvexfl/InnerText.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

using orvex::common::SortedArray;
using orvex::display::Rectangle2D;
using orvex::text::CharacterPos;
using orvex::text::Font;
using platform::display::Sprite;

// Width uncovered per unit of frame time. The hub counts 50 units a second at time scale 1, so 4
// uncovers about 200 a second.
double RevealText::TEXT_SPEED = 4;

namespace {

double floatOf(const rt::Dynamic& d) { return d.toFloat(); }

}  // namespace

RevealText::RevealText(const rt::Dynamic& container, double width, bool wrap, const rt::String& text,
                       int32_t alignment, bool wordWrap, double linePadding)
    : FormattedTextBase(width, wrap, alignment, wordWrap, linePadding), lines(rt::make<Lines>()) {
  // The base constructor could only apply its own setStyle.
  RevealText::setStyle(width, wrap, alignment, wordWrap, linePadding);
  _mask = rt::make<Sprite>();
  revealed_ = rt::make<Sprite>();
  // The mask starts as a 1 by 1 area, so its scaleX and scaleY can be used directly as the width
  // and height uncovered.
  clip_ = rt::make<ScissorSprite>(1, 1, _mask, container);
  pending_ = rt::make<Sprite>();
  // Waiting lines are already children of this object; hiding their holder keeps them from showing
  // before their turn.
  pending_->set_visible(false);
  addChild(revealed_);
  addChild(clip_);
  addChild(pending_);
  addChild(_mask);
  // The holders must exist by now, since setText empties them. The text is laid out at once, but
  // the reveal starts only when the object joins the stage.
  if (!text.isNull()) setText(text);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &RevealText::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &RevealText::destroy));
}

void RevealText::setStyle(double width, bool wrap, int32_t alignment, bool wordWrap, double linePadding) {
  if (!lines) lines = rt::make<Lines>();
  // The placer gets the same array object as `lines`, so what it pushes during layout is what
  // renderText later walks. That is why the array is emptied in place and not swapped for a new
  // one.
  placer = rt::make<_RevealText::LineCharacterPlacer>(lines, width, alignment, wordWrap, linePadding, wrap);
}

bool RevealText::startCustomTag(const rt::String& tag, const rt::String& value, const rt::Ref<GlyphMap>&,
                                const rt::Ref<rt::Function>&) {
  if (tag != "pause") return false;
  rt::Ref<orvex::text::CharacterPlacer> p = placer;
  if (!p) rt::throwNullReference();
  rt::Ref<Font> f = default_font ? default_font->get().as<Font>() : nullptr;
  if (!f) rt::throwNullReference();
  const double q = p->getCurrentY() / p->getLineHeight(f, 1);
  const int32_t line = rt::floatToInt(std::floor(q + 0.5));
  if (!pause) pause = rt::make<Pauses>();
  rt::Ref<SortedArray> list = pause->get(line);
  if (!list) {
    list = rt::make<SortedArray>(rt::Dynamic(rt::fn([](rt::Dynamic o) { return SortedArray::sortableValue(o); })));
    pause->set(line, list);
  }
  auto stop = rt::make<_RevealText::Pause>(p->tx, value);
  // Inserted at its sorted place, because advanceReveal searches the list by position along the
  // line.
  list->array->insert(SortedArray::lower_bound(list->array, stop->x, list->getSortValue), rt::Dynamic(stop));
  return true;
}

void RevealText::setText(const rt::String& text) {
  if (!lines) lines = rt::make<Lines>();
  lines->resize(0);
  // The old pauses go before the base lays out the new text, since its tags record new ones on the
  // way. onComplete is left in place and fires when the new text is fully shown.
  pause = nullptr;
  revealed_->removeChildren();
  clip_->removeChildren();
  pending_->removeChildren();
  FormattedTextBase::setText(text);
}

void RevealText::renderText(const rt::Ref<GlyphMap>& map) {
  // Each line is emptied first, so rendering again does not double its characters or stretch its
  // old bounds.
  for (const auto& line : lines->items()) {
    if (!line) continue;
    FormattedText::clearBounds(*line->bounds);
    line->map = rt::make<GlyphMap>();
    line->removeChildren();
  }
  if (map)
    for (const rt::Dynamic& key : map->keys()) {
      rt::Ref<ColorMap> groups = map->get(key);
      if (!groups) continue;
      for (const int32_t color : groups->keys()) {
        rt::Ref<Group> a = groups->get(color);
        if (!a) continue;
        for (const auto& pos : a->items()) renderCharacter(pos, key, color);
      }
    }
  // Lines are finished only after all characters are handed out, as the characters of one line may
  // be spread over several fonts and colours. Adding them in array order makes child 0 of pending_
  // the next line to show.
  for (const auto& line : lines->items()) {
    if (!line) continue;
    line->finish();
    pending_->addChild(line);
  }
}

void RevealText::renderCharacter(const rt::Ref<CharacterPos>& pos, const rt::Dynamic& font, int32_t color) {
  if (!pos) rt::throwNullReference();
  const int32_t last = lines->length() - 1;
  if (last < 0) return;  // a layout always ends a line; only a script's own call finds none
  // A line number out of range goes to the nearest line: with three lines, 5 becomes 2 and -1
  // becomes 0.
  rt::Ref<_RevealText::Line> line = lines->get(std::max(0, std::min(last, pos->line)));
  if (!line) rt::throwNullReference();
  line->addCharacter(pos, font, color);
}

void RevealText::init(const rt::Ref<rt::Event>& event) {
  // The hub does not check for duplicates, so any earlier registration is taken out first;
  // otherwise the text could be stepped twice a frame. Removing one that is absent does nothing.
  destroy(event);
  OrvexFL::addEnterFrame(static_cast<EnterFrameHandler*>(this));
}

void RevealText::destroy(const rt::Ref<rt::Event>&) { OrvexFL::removeEnterFrame(static_cast<EnterFrameHandler*>(this)); }

// A speed below 0.125, zero and negative ones included, stands for a practically instant reveal.
void RevealText::enter_frame(double delta) { advanceReveal((TEXT_SPEED < 0.125 ? 999999 : TEXT_SPEED) * delta); }

// Spends `amount` as width to uncover, going through as many lines as it covers. Returns 0 while
// text remains, and what is left over once no line is waiting or being shown. An amount of 0, as
// in a stopped frame, changes nothing and does not call onComplete.
double RevealText::advanceReveal(double amount) {
  while (amount > 0) {
    if (clip_->get_numChildren() == 0) {
      if (pending_->get_numChildren() == 0) {
        // The callback is cleared before the call, so it runs once and may itself set a new one or
        // start another text.
        rt::Ref<rt::Function> done = onComplete;
        onComplete = nullptr;
        if (done) rt::callFunction(rt::Dynamic(done), rt::Args());
        return amount;
      }
      auto first = rt::cast<_RevealText::Line>(pending_->getChildAt(0));
      clip_->addChild(first);
      const Rectangle2D& b = *first->bounds;
      // The mask is laid over the new line with one unit to spare above and below, and starts at
      // width 0 so that nothing of the line shows yet.
      _mask->set_x(floatOf(b.x));
      _mask->set_y(floatOf(b.y) - 1);
      _mask->set_scaleX(0);
      _mask->set_scaleY(floatOf(b.height) + 2);
    }
    auto line = rt::cast<_RevealText::Line>(clip_->getChildAt(0));
    const double end = floatOf(line->bounds->width);
    const double shown = _mask->get_scaleX();
    double next = shown + amount;
    if (pause) {
      // The lines already revealed number the one now in the clip, so revealed_ must hold nothing
      // but finished lines.
      rt::Ref<SortedArray> list = pause->get(revealed_->get_numChildren());
      const int32_t n = list && list->array ? list->array->length() : 0;
      if (n > 0) {
        // Looks for the first pause at or after the width shown. While a pause holds, the shown
        // width equals its x, so each step finds the same one again.
        int32_t index = SortedArray::lower_bound(list->array, shown, list->getSortValue);
        if (index >= n) index = n - 1;
        rt::Ref<_RevealText::Pause> p = list->array->get(index).as<_RevealText::Pause>();
        if (p && p->length > 0 && next > p->x) {
          // A pause is paid for in reveal width. With 98 shown, an amount of 4 and a pause of 60
          // at 100, the step stops at 100 and leaves 58; fifteen more steps of 4 bring it to -2,
          // and the reveal goes on at 102.
          p->length -= next - p->x;
          next = p->x;
          if (p->length < 0) next = p->x - p->length;  // the excess goes on past the pause
        }
      }
    }
    // The test is strict, so a line shown exactly to its end stays in the clip until the next
    // step. Without a pause, 8 of 10 shown and an amount of 5 uses 2 and carries 3 to the next
    // line. An empty line has width 0 and costs nothing.
    if (next > end) {
      amount -= std::max(0.0, end - shown);
      revealed_->addChild(line);
      continue;
    }
    _mask->set_scaleX(next);
    return 0;
  }
  return 0;
}

namespace _RevealText {

Line::Line() : bounds(rt::make<Rectangle2D>(0, 0, 0, 0)) {}

void Line::addCharacter(const rt::Ref<CharacterPos>& pos, const rt::Dynamic& font, int32_t color) {
  if (!pos || !pos->character) rt::throwNullReference();
  const orvex::text::Character& c = *pos->character;
  if (!bounds) bounds = rt::make<Rectangle2D>(0, 0, 0, 0);
  // Plain glyphs are only collected here, by font and colour, and drawn in finish. A character
  // with userData is made by calling it, and the resulting display object is placed and counted
  // into the bounds straight away.
  if (c.userData.isNull()) {
    if (!map) map = rt::make<FormattedTextBase::GlyphMap>();
    FormattedTextBase::groupOf(map, font, color)->push(pos);
    return;
  }
  rt::Ref<platform::display::DisplayObject> d =
      rt::callFunction(c.userData, rt::Args()).as<platform::display::DisplayObject>();
  if (!d) rt::throwNullReference();
  const double x = CharacterPos::round(pos->x), y = CharacterPos::round(pos->y);
  d->set_x(x);
  d->set_y(y);
  addChild(d);
  rt::Ref<Font> f = c.get_font();
  const double sx = f ? f->internalScaleX : 1, sy = f ? f->internalScaleY : 1;
  FormattedText::unite(*bounds, x, y, CharacterPos::round(c.width * sx), CharacterPos::round(c.height * sy));
}

void Line::finish() {
  if (!bounds) bounds = rt::make<Rectangle2D>(0, 0, 0, 0);
  // The map is taken out of the line first, so a second call finds nothing and cannot add the
  // glyphs again. The bounds united below give the width at which advanceReveal counts the line as
  // done.
  rt::Ref<FormattedTextBase::GlyphMap> m = map;
  map = nullptr;
  if (!m) return;
  for (const rt::Dynamic& key : m->keys()) {
    rt::Ref<FormattedTextBase::ColorMap> groups = m->get(key);
    if (!groups) continue;
    for (const int32_t color : groups->keys()) {
      rt::Ref<FormattedTextBase::Group> a = groups->get(color);
      if (!a || a->length() == 0) continue;
      auto t = rt::make<InnerText>(a, color);
      addChild(t);
      const Rectangle2D& b = *t->bounds;
      FormattedText::unite(*bounds, floatOf(b.x), floatOf(b.y), floatOf(b.width), floatOf(b.height));
    }
  }
}

// The tag's value times 60 gives the reveal width to hold back: no value gives 60 and "0.5" gives
// 30. A faster text therefore pauses for less time; at speed 4, 60 lasts 15 units of frame time.
Pause::Pause(double x, const rt::String& length)
    : x(x), length((length.isNull() ? 1.0 : rt::parseFloat(length.view())) * 60) {}

LineCharacterPlacer::LineCharacterPlacer(const rt::Ref<RevealText::Lines>& lines, double width, int32_t alignment,
                                         bool wordWrap, double linePadding, bool wrap)
    : WrapCharacterPlacer(width, alignment, wordWrap, linePadding, true), lines(lines), wrap(wrap) {}

rt::Ref<CharacterPos> LineCharacterPlacer::place(const rt::Ref<orvex::text::Character>& character, int32_t last,
                                                 double scale, int32_t id) {
  if (wrap) return WrapCharacterPlacer::place(character, last, scale, id);
  // The wrapping placer's placement without the wrap test.
  rt::Ref<CharacterPos> pos = CharacterPlacer::place(character, last, scale, id);
  pos->y = ty + CharacterPos::round(pos->y);
  // renderCharacter uses this number to find the character's Line, so it has to match the index in
  // `lines`.
  pos->line = currentLine;
  return pos;
}

void LineCharacterPlacer::reset() {
  if (lines) {
    // Lines of the previous layout may still sit in one of the text's holders, so each is detached
    // before the shared array is emptied.
    for (const auto& line : lines->items())
      if (line) OrvexFL::remove(line);
    lines->resize(0);
  }
  WrapCharacterPlacer::reset();
}

void LineCharacterPlacer::newLine(const rt::Ref<Font>& font, double scale) {
  WrapCharacterPlacer::newLine(font, scale);
  if (!lines) lines = rt::make<RevealText::Lines>();
  // Lines enter the shared array here and in advanceLine, after the base has done its own step.
  lines->push(rt::make<_RevealText::Line>());
}

void LineCharacterPlacer::advanceLine() {
  WrapCharacterPlacer::advanceLine();
  if (!lines) lines = rt::make<RevealText::Lines>();
  lines->push(rt::make<_RevealText::Line>());
}

}  // namespace _RevealText

}  // namespace orvexfl

RT_REGISTER(orvexfl::RevealText, "com.tamsinvoll.orvexfl.RevealText", orvexfl::FormattedTextBase)
void orvexfl::RevealText::__reflect(rt::ClassBuilder<RevealText>& b) {
  using T = RevealText;
  // The last four arguments, from the text on, may be left out by a caller by name.
  b.ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool, double>(rt::opt(rt::String()), rt::opt(0),
                                                                        rt::opt(true), rt::opt(0.0))
      .implements(EnterFrameHandler::__staticClass())
      .staticField("TEXT_SPEED", &T::TEXT_SPEED)
      .field("lines", &T::lines)
      .field("_mask", &T::_mask)
      .field("onComplete", &T::onComplete)
      .field("pause", &T::pause)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("enter_frame", &T::enter_frame)
      .method("advanceReveal", &T::advanceReveal)
      .method("renderCharacter", &T::renderCharacter);
}

RT_REGISTER(orvexfl::_RevealText::Line, "com.tamsinvoll.orvexfl._RevealText.Line", platform::display::Sprite)
void orvexfl::_RevealText::Line::__reflect(rt::ClassBuilder<Line>& b) {
  using T = Line;
  b.ctor<>()
      .field("map", &T::map)
      .field("bounds", &T::bounds)
      .method("addCharacter", &T::addCharacter)
      .method("finish", &T::finish);
}

RT_REGISTER(orvexfl::_RevealText::Pause, "com.tamsinvoll.orvexfl._RevealText.Pause", rt::Object)
void orvexfl::_RevealText::Pause::__reflect(rt::ClassBuilder<Pause>& b) {
  using T = Pause;
  b.ctor<double, rt::String>(rt::opt(rt::String()))
      .field("x", &T::x)
      .field("length", &T::length)
      .method("getSortValue", &T::getSortValue);
}

RT_REGISTER(orvexfl::_RevealText::LineCharacterPlacer, "com.tamsinvoll.orvexfl._RevealText.LineCharacterPlacer",
            orvex::text::WrapCharacterPlacer)
void orvexfl::_RevealText::LineCharacterPlacer::__reflect(rt::ClassBuilder<LineCharacterPlacer>& b) {
  using T = LineCharacterPlacer;
  b.ctor<rt::Ref<RevealText::Lines>, double, int32_t, bool, double, bool>(rt::opt(0), rt::opt(true), rt::opt(0.0),
                                                                          rt::opt(true))
      .field("lines", &T::lines)
      .field("wrap", &T::wrap);
}
