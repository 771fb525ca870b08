/*
 * Keeps one line of text as a value with two indices into it, and turns keys, typed text,
 * clipboard commands and pointer drags into changes of these. Whatever moves the indices then runs
 * updateCursor, where the caret is placed, the highlight sized and the line scrolled. Joining the
 * stage runs init, which listens for frames and touches; gaining focus adds keys and text input;
 * destroy and loseFocus undo the two. Positions are measured on getDisplayText while edits and
 * copies work on the real text, so both need the same number of characters.
 */
#include "orvexfl/ui/TextField.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "orvex/text/CharacterPlacer.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "platform/display/Stage.hpp"

namespace orvexfl::ui {

namespace {
using orvex::text::CharacterPlacer;
using orvex::text::Font;
using platform::events::KeyboardEvent;

// Difference blend turns a white rectangle into an inverter: black text on white shows as white on
// black under the highlight, so selected letters stay readable.
constexpr int32_t DIFFERENCE_BLEND = 3;

// A missing mutable and a null string both become the empty string, so callers can take lengths
// and substrings without a test.
rt::String textOf(const rt::Ref<orvex::common::mutables::Mutable>& m) {
  rt::String s = m ? m->toString() : rt::String("");
  return s.isNull() ? rt::String("") : s;
}
}  // namespace

// One scratch point shared by the text fields and made on first use; transformPoint overwrites it
// on each call, so its contents must not be kept.
rt::Ref<platform::geom::Point> TextField::point;

TextField::TextField(const rt::Dynamic& container, int32_t w, const rt::String& initial, double align, double scale,
                     int32_t color, int32_t bgColor, const rt::Ref<Mutable>& font, int32_t maxLength, int32_t ht) {
  HT = ht;
  cursor_ct = 30;
  CURSOR_SIZE = 1;
  doDrag = -1;
  _width = w;
  _height = HT * scale;
  _mask = rt::Ref<platform::display::DisplayObject>(this);
  this->container = container.as<FramebufferSprite>();
  if (rt::Ref<FramebufferSprite> c = this->container.lock()) pScale = c->pScale;
  // A colour of 0 means no background. The box is added before the scroll sprite, so it lies under
  // the text, and to the field itself, so it stays still when the text scrolls.
  if (bgColor != 0)
    if (rt::Ref<platform::display::DisplayObject> bg = rt::make<SolidDrawable>(bgColor, w, _height)->create(0, 0))
      addChild(bg);
  const rt::String t = initial.isNull() ? rt::String("") : initial;
  mutable_ = rt::make<Mutable>();
  mutable_->set(rt::Dynamic(t));
  text = rt::make<TextSprite>(mutable_, rt::make<CharacterPlacer>(0), color, scale, font);
  focusRect = rt::Dynamic(false);
  max_length = maxLength;
  scroll = rt::make<platform::display::Sprite>();
  scroll->addChild(text);
  align_w = align;
  cursor = cursor_end = t.length();
  // The selection sprite does not exist yet, so this call only applies the right alignment; the
  // null test in updateCursor is there for it.
  updateCursor();
  selection = rt::make<platform::display::Sprite>();
  {
    rt::Ref<platform::display::Graphics> g = selection->get_graphics();
    g->beginFill(0xFFFFFF);
    // One unit wide, so that updateCursor can use scaleX directly as a width: a selection from 12
    // to 40 gets scaleX 28.
    g->drawRect(0, 0, 1, _height);
    g->endFill();
  }
  selection->set_blendMode(DIFFERENCE_BLEND);
  selection->set_x(getPos(cursor));
  selection->set_visible(false);
  selection->set_scaleX(text->get_scaleX());
  selection->set_scaleY(text->get_scaleX());
  scroll->addChild(selection);
  addChild(scroll);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &TextField::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &TextField::destroy));
}

bool TextField::isFocus() const { return Application::focus && Application::focus.get() == this; }

rt::String TextField::getDisplayText() { return textOf(mutable_); }

// Measures the displayed text up to the index and rounds to a whole number, 12.5 giving 13.
// Without a font the result is 0 for any index.
double TextField::getPos(int32_t index) {
  const rt::String s = getDisplayText();
  rt::Ref<Font> f = text->font ? rt::Dynamic(text->font->get()).as<Font>() : nullptr;
  if (!f) return 0;
  const double w = CharacterPlacer::getWidth(s, f, text->get_scaleX(), 0, index);
  return std::floor(w + 0.5);
}

// Takes x in the field's coordinates and undoes the scrolling first: with the scroll at -30, x =
// 10 is position 40 in the text. Without a font the answer is the end of the text.
int32_t TextField::indexAt(double x) {
  rt::Ref<Font> f = text->font ? rt::Dynamic(text->font->get()).as<Font>() : nullptr;
  const rt::String s = getDisplayText();
  if (!f) return s.length();
  return CharacterPlacer::getIndex(s, f, text->get_scaleX(), x - scroll->get_x());
}

void TextField::updateCursor() {
  if (selection) {
    // Only ever switches the caret on, so it shows at once after a move; switching it off belongs
    // to enter_frame and loseFocus.
    if (isFocus()) selection->set_visible(true);
    const int32_t lo = std::min(cursor, cursor_end), hi = std::max(cursor, cursor_end);
    selection->set_x(getPos(lo));
    if (cursor_end == cursor)
      selection->set_scaleX(CURSOR_SIZE);
    else
      selection->set_scaleX(getPos(hi) - selection->get_x());
    // Scrolls just far enough to show the moving end. With _width 100 and the caret at 150 the
    // limit is -51, which puts the caret at 99; back at position 20, a scroll of -51 is less than
    // -20 and becomes -20, which puts the caret at 0.
    const double p = getPos(cursor_end);
    const double limit = _width - p - 1;
    if (scroll->get_x() > limit)
      scroll->set_x(limit);
    else if (scroll->get_x() < -p)
      scroll->set_x(-p);
  }
  if (align_w == 1) {
    // Raises the scroll until the text ends at the right edge: text 40 wide in a field of 100
    // moves to 59. The whole text is at least as wide as the part before the caret, so this limit
    // never exceeds the one above and cannot push the caret out of view.
    const double limit = _width - getPos(-1) - 1;
    if (scroll->get_x() < limit) scroll->set_x(limit);
  }
}

// Joins the text before and after the selection and leaves both indices at its start, which is
// still valid in the shorter text: "hello" with 1 and 3 becomes "hlo" with the caret at 1. An
// empty selection leaves the text as it was.
void TextField::deleteSelection() {
  const rt::String t = textOf(mutable_);
  const int32_t lo = std::min(cursor, cursor_end), hi = std::max(cursor, cursor_end);
  mutable_->set(rt::Dynamic(t.substring(0, lo) + t.substring(hi)));
  cursor = cursor_end = lo;
  updateCursor();
}

void TextField::insert(const rt::String& given) {
  rt::String s = given.isNull() ? rt::String("") : given;
  // The selection goes first, so the characters it frees count as room under max_length.
  if (cursor != cursor_end) deleteSelection();
  const rt::String t = textOf(mutable_);
  const int32_t n = t.length();
  if (max_length > 0) {
    if (n >= max_length) return;
    // Keeps the part that fits: with a maximum of 8 and 6 characters present, 5 new ones are cut
    // to 2. A max_length of 0 or less sets no limit.
    if (n + s.length() > max_length) s = s.substring(0, max_length - n);
  }
  if (cursor >= n)
    mutable_->set(rt::Dynamic(t + s));
  else
    mutable_->set(rt::Dynamic(t.substring(0, cursor) + s + t.substring(cursor)));
  cursor = cursor_end = cursor + s.length();
  updateCursor();
}

// Raises the shared action-key flag while listeners run. The destructor puts the earlier value
// back even when a listener throws, and a nested call leaves the flag raised for the outer one.
// Without a submission no event is sent; loseFocus makes that call for the sake of overrides.
void TextField::action(bool submitted) {
  const bool was = TouchAdapter::__is_action_key;
  TouchAdapter::__is_action_key = true;
  struct Restore {
    bool v;
    ~Restore() { TouchAdapter::__is_action_key = v; }
  } restore{was};
  if (submitted) dispatchEvent(rt::make<rt::Event>(ACTION));
}

// Copies the real text, not the displayed one, so a field that shows something else must refuse
// through canCopy. With nothing selected the clipboard keeps its contents.
void TextField::copy(const rt::Ref<rt::Event>&) {
  if (cursor == cursor_end || !canCopy()) return;
  const int32_t lo = std::min(cursor, cursor_end), hi = std::max(cursor, cursor_end);
  platform::System::setClipboardText(textOf(mutable_).substring(lo, hi));
}

void TextField::cut(const rt::Ref<rt::Event>& e) {
  // The same test as in copy, needed here because copy does not report a refusal: without it the
  // selection would be deleted although nothing was copied.
  if (cursor == cursor_end || !canCopy()) return;
  copy(e);
  deleteSelection();
}

rt::String TextField::singleLine(const rt::String& s) {
  if (s.isNull()) return rt::String("");
  const std::string_view in = s.view();  // the whole text: a NUL inside is dropped like any control
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, fall below
    // 32 and be dropped as controls.
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 32 || b == 127) continue;  // C0 controls (line feed, return, tab, ...) and DEL
    // C1 controls U+0080..U+009F (NEL among them) are C2 80..C2 9F.
    if (b == 0xC2 && i + 1 < in.size() && static_cast<unsigned char>(in[i + 1]) <= 0x9F) {
      // Skips the second byte, the loop's own step having the first. Continuation bytes start at
      // 0x80, so the upper bound alone suffices; U+00A0, which is C2 A0, is kept.
      ++i;
      continue;
    }
    // The line and paragraph separators U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    if (b == 0xE2 && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(in[i + 2]) == 0xA8 || static_cast<unsigned char>(in[i + 2]) == 0xA9)) {
      i += 2;
      continue;
    }
    // Everything else is copied byte by byte, so other multi-byte characters pass whole.
    out.push_back(in[i]);
  }
  return rt::String(out);
}

void TextField::paste(const rt::Ref<rt::Event>&) {
  if (!platform::System::hasClipboardText()) return;
  const rt::String s = singleLine(platform::System::getClipboardText());
  // A clipboard holding only control characters ends here; insert would otherwise delete the
  // selection and put nothing in its place.
  if (s.empty()) return;
  insert(s);
}

void TextField::gainFocus(const rt::Ref<KeyboardEvent>&) {
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage()) {
    keyDown_ = rt::Subscription(s, KeyboardEvent::KEY_DOWN, rt::self(this, &TextField::key_down), false, 10);
    keyUp_ = rt::Subscription(s, KeyboardEvent::KEY_UP, rt::self(this, &TextField::key_up), false, 10);
  }
  textInput_ = rt::Subscription(rt::Ref<rt::EventDispatcher>(this), platform::events::TextEvent::TEXT_INPUT,
                                rt::self(this, &TextField::text_input));
  selection->set_visible(true);
}

void TextField::loseFocus() {
  // The stage's focus is cleared only if it is still this field, so one that has already moved
  // elsewhere is left alone.
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    if (s->get_focus().get() == this) s->set_focus(nullptr);
  keyDown_.clear();
  keyUp_.clear();
  textInput_.clear();
  selection->set_visible(false);
  // Comes last, so an override of action runs with the key listeners gone and the caret hidden.
  action(false);
}

void TextField::key_down(const rt::Ref<KeyboardEvent>& e) {
  const int32_t k = e->keyCode;
  if (k != 27 && k != 9) e->stopImmediatePropagation();
  // Length before any edit; the cases below use it only ahead of changing the text.
  const int32_t n = textOf(mutable_).length();
  const bool shift = e->shiftKey;
  switch (k) {
    case 13:
    case 108:
      action(true);
      break;
    case 37:
      if (shift) {
        if (cursor_end != 0) --cursor_end, updateCursor();
      } else {
        // Without Shift a selection collapses onto its moving end and the caret then also takes
        // its step: anchor 2 and end 5 become 5, then 4. At 0 the step is left out.
        if (cursor_end != cursor) cursor = cursor_end, updateCursor();
        if (cursor != 0) cursor_end = --cursor, updateCursor();
      }
      break;
    case 39:
      if (shift) {
        if (cursor_end != n) ++cursor_end, updateCursor();
      } else {
        if (cursor_end != cursor) cursor = cursor_end, updateCursor();
        if (cursor != n) cursor_end = ++cursor, updateCursor();
      }
      break;
    case 8:
      if (cursor != cursor_end) {
        deleteSelection();
      } else if (cursor > 0) {
        const rt::String t = textOf(mutable_);
        mutable_->set(rt::Dynamic(t.substring(0, cursor - 1) + t.substring(cursor)));
        // The caret follows the removed character one place back; Delete below removes the
        // character after the caret, so its index stays.
        cursor_end = --cursor;
        updateCursor();
      }
      break;
    case 46:
      if (cursor != cursor_end) {
        deleteSelection();
      } else if (cursor < n) {
        const rt::String t = textOf(mutable_);
        mutable_->set(rt::Dynamic(t.substring(0, cursor) + t.substring(cursor + 1)));
      }
      break;
    case 36:
      if (shift) {
        if (cursor_end != 0) cursor_end = 0, updateCursor();
      } else if (cursor_end != cursor || cursor != 0) {
        // Also reached with the anchor already at 0 while something is selected, so that Home ends
        // the selection 0 to 4 as well.
        cursor = cursor_end = 0;
        updateCursor();
      }
      break;
    case 35:
      if (shift) {
        if (cursor_end != n) cursor_end = n, updateCursor();
      } else if (cursor_end != cursor || cursor != n) {
        cursor = cursor_end = n;
        updateCursor();
      }
      break;
    default:
      break;
  }
}

void TextField::key_up(const rt::Ref<KeyboardEvent>& e) {
  const int32_t k = e->keyCode;
  if (k != 27 && k != 9) e->stopImmediatePropagation();
  // Ctrl must still be down when the letter is released; letting go of Ctrl first does nothing.
  if (!e->ctrlKey) return;
  switch (k) {
    case 67:
      copy(nullptr);
      break;
    case 86:
      paste(nullptr);
      break;
    case 88:
      cut(nullptr);
      break;
    case 65:
      cursor = cursor_end = 0;
      updateCursor();
      // The anchor stays at 0 and the moving end goes to the end, so a following Shift+Left
      // shortens the selection from the right.
      cursor_end = textOf(mutable_).length();
      updateCursor();
      break;
    default:
      break;
  }
}

void TextField::text_input(const rt::Ref<platform::events::TextEvent>& e) { insert(e->text); }

rt::Ref<platform::geom::Point> TextField::transformPoint(const rt::Ref<events::TEvent>& e) {
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  return globalToLocal(point);
}

bool TextField::inBounds(const rt::Ref<platform::geom::Point>& p) const {
  return p->x >= 0 && p->y >= 0 && p->x < _width && p->y <= _height;
}

void TextField::mouse_down(const rt::Ref<events::TEvent>& e) {
  rt::Ref<platform::geom::Point> p = transformPoint(e);
  if (inBounds(p)) {
    // The indices are set before focus is requested, so code that runs on gaining focus already
    // sees the new caret.
    cursor = cursor_end = indexAt(p->x);
    updateCursor();
    Application::setFocus(rt::Ref<rt::Object>(this));
    doDrag = e->id;
  } else if (isFocus()) {
    Application::setFocus(rt::Ref<rt::Object>());
  }
}

void TextField::lose_focus(const rt::Ref<events::TEvent>& e) {
  if (!inBounds(transformPoint(e)) && isFocus()) Application::setFocus(rt::Ref<rt::Object>());
}

// Only the pointer that began the drag counts, -1 meaning none. There is no bounds test, so
// dragging past an edge goes on selecting and updateCursor scrolls along.
void TextField::mouse_move(const rt::Ref<events::TEvent>& e) {
  if (e->id != doDrag) return;
  const int32_t i = indexAt(transformPoint(e)->x);
  if (i != cursor_end) {
    cursor_end = i;
    updateCursor();
  }
}

void TextField::mouse_up(const rt::Ref<events::TEvent>& e) {
  if (e->id == doDrag) doDrag = -1;
}

void TextField::enter_frame(const rt::Ref<rt::Event>&) {
  if (!isFocus()) return;
  if (cursor != cursor_end) {
    selection->set_visible(true);
    return;
  }
  cursor_ct -= OrvexFL::frameTime;
  if (cursor_ct <= 0) {
    // Starts again from 30 and drops the overshoot: with a frameTime of 4 the count reaches -2 on
    // the eighth frame, so the caret toggles every 32 units. While text is selected the count
    // rests and the highlight stays lit.
    cursor_ct = 30;
    selection->set_visible(!selection->get_visible());
  }
}

void TextField::init(const rt::Ref<rt::Event>&) {
  // Clears earlier subscriptions so that none is doubled; the null event tells destroy to leave
  // the focus alone.
  destroy(nullptr);
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    frame_ = rt::Subscription(s, rt::Event::ENTER_FRAME, rt::self(this, &TextField::enter_frame));
  if (rt::Ref<TouchAdapter> ta = TouchAdapter::instance) {
    // Read once per init, so a later change of the window count does not alter this field's
    // priority.
    const int32_t priority = WindowCount::window_ct + 1;
    touchDown_ = rt::Subscription(ta, TouchAdapter::TOUCH_DOWN, rt::self(this, &TextField::mouse_down), false, priority);
    touchMove_ = rt::Subscription(ta, TouchAdapter::TOUCH_MOVE, rt::self(this, &TextField::mouse_move), false, priority);
    touchUp_ = rt::Subscription(ta, TouchAdapter::TOUCH_UP, rt::self(this, &TextField::mouse_up), false, priority);
    loseDown_ = rt::Subscription(ta, TouchAdapter::TOUCH_DOWN, rt::self(this, &TextField::lose_focus), false, 1000);
  }
}

void TextField::destroy(const rt::Ref<rt::Event>& e) {
  frame_.clear();
  touchDown_.clear();
  touchMove_.clear();
  touchUp_.clear();
  loseDown_.clear();
  if (e && isFocus()) Application::setFocus(rt::Ref<rt::Object>());
}

}  // namespace orvexfl::ui

RT_REGISTER(orvexfl::ui::TextField, "com.tamsinvoll.orvexfl.ui.TextField", orvexfl::ScissorSprite)
void orvexfl::ui::TextField::__reflect(rt::ClassBuilder<TextField>& b) {
  using T = TextField;
  // The eight defaults repeat those of the constructor in the header, for everything after
  // container and width; change both lists together. The field mutable_ is published as "mutable",
  // a name C++ reserves.
  b.ctor<rt::Dynamic, int32_t, rt::String, double, double, int32_t, int32_t, rt::Ref<Mutable>, int32_t, int32_t>(
       rt::opt(rt::String("")), rt::opt(0.0), rt::opt(1.0), rt::opt(0), rt::opt(0xFFFFFF),
       rt::opt(rt::Ref<Mutable>()), rt::opt(-1), rt::opt(10))
      .implements(Focusable::__staticClass())
      .field("text", &T::text)
      .field("mutable", &T::mutable_)
      .field("cursor", &T::cursor)
      .field("cursor_end", &T::cursor_end)
      .field("selection", &T::selection)
      .field("HT", &T::HT)
      .field("scroll", &T::scroll)
      .field("align_w", &T::align_w)
      .field("max_length", &T::max_length)
      .field("CURSOR_SIZE", &T::CURSOR_SIZE)
      .field("cursor_ct", &T::cursor_ct)
      .field("doDrag", &T::doDrag)
      .staticField("point", &T::point)
      .method("getDisplayText", &T::getDisplayText)
      .method("gainFocus", &T::gainFocus)
      .method("action", &T::action)
      .method("canCopy", &T::canCopy)
      .method("key_down", &T::key_down)
      .method("loseFocus", &T::loseFocus)
      .method("getPos", &T::getPos)
      .method("updateCursor", &T::updateCursor)
      .method("insert", &T::insert)
      .method("copy", &T::copy, rt::opt(rt::Ref<rt::Event>()))
      .method("cut", &T::cut, rt::opt(rt::Ref<rt::Event>()))
      .method("paste", &T::paste, rt::opt(rt::Ref<rt::Event>()))
      .method("transformPoint", &T::transformPoint)
      .method("inBounds", &T::inBounds)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("enter_frame", &T::enter_frame)
      .method("key_up", &T::key_up)
      .method("text_input", &T::text_input)
      .method("mouse_down", &T::mouse_down)
      .method("mouse_move", &T::mouse_move)
      .method("mouse_up", &T::mouse_up)
      .method("lose_focus", &T::lose_focus)
      .staticMethod("singleLine", &T::singleLine);
}
