/*
 * Combines an editable number field with two arrow buttons and keeps a whole number between min
 * and max. Clicks, controller taps and the field's keys go through spinUp and spinDown; typed text
 * goes through readNumber and toValue. All of them meet in setValue, which clamps, stores and
 * announces a change. The field and the spinner share one mutable text, so writing it calls back
 * into setValue; that ends there because the value is stored first and an equal value is ignored.
 */
#include "controls/Spinner.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <string>
#include <utility>

#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/Window.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

namespace {
using orvex::common::mutables::Mutable;

constexpr double kArrowWidth = 12, kArrowHeight = 7;
// The arrows stand right of the 32-pixel box, clear of its outline (drawn
// half a pixel past the box on each side).
constexpr double kArrowX = 33;

// Calls the application's button factory by method name, so whatever factory is installed must
// offer op with a width and a height.
rt::Ref<rt::Object> look(const char* op) {
  return rt::Reflect::callField(rt::Dynamic(orvexfl::Application::button_factory), op,
                                {rt::Dynamic(kArrowWidth), rt::Dynamic(kArrowHeight)})
      .as<rt::Object>();
}

rt::String decimal(int32_t v) { return rt::String(std::to_string(v)); }

// Turns a button's label (its last child) and centres the glyphs it draws
// on the button's skin, on whole pixels of the button: where a glyph sits in
// its line is the font's, so the arrow's place is measured, not assumed
// (fixed offsets put the two arrows apart sideways and their tips on the
// skins' outlines).
void placeLabel(StaticButton& b, double rotation, double width, double height) {
  if (b.get_numChildren() == 0) return;
  rt::Ref<platform::display::DisplayObject> label = b.getChildAt(b.get_numChildren() - 1);
  auto text = rt::as<orvexfl::TextSprite>(label);
  // Rotation and a zero position are set before the checks below, so a label that cannot be
  // measured is still turned.
  label->set_rotation(rotation);
  label->set_x(0);
  label->set_y(0);
  if (!text || !text->bounds) return;
  // The bounds are read after drawing, so they belong to the text as drawn.
  text->draw();
  const double gx = text->bounds->x.toFloat(), gy = text->bounds->y.toFloat();
  const double gw = text->bounds->width.toFloat(), gh = text->bounds->height.toFloat();
  if (!(gw > 0 && gh > 0)) return;
  // The glyph box's corners turned by the label's rotation (about its origin).
  const double r = rotation * std::numbers::pi / 180, c = std::round(std::cos(r)), s = std::round(std::sin(r));
  // c and s are rounded to whole numbers, which makes quarter turns exact. At -90 they are 0 and
  // -1, so a corner (px, py) goes to (py, -px); the loop collects the extent of all four corners.
  double left = 0, top = 0, right = 0, bottom = 0;
  bool first = true;
  for (double px : {gx, gx + gw})
    for (double py : {gy, gy + gh}) {
      const double x = px * c - py * s, y = px * s + py * c;
      left = first ? x : std::min(left, x);
      right = first ? x : std::max(right, x);
      top = first ? y : std::min(top, y);
      bottom = first ? y : std::max(bottom, y);
      first = false;
    }
  // Subtracting left cancels the turned box's own offset: in a width of 12, a box from -9 to -3
  // gets x = 12 and so covers 3 to 9.
  label->set_x(std::floor((width - (right - left)) / 2 + 0.5) - left);
  label->set_y(std::floor((height - (bottom - top)) / 2 + 0.5) - top);
}
}  // namespace

// The default height of 10 gives a box 12 high and a __height of 14, with the lower button at y =
// 5.5. The first value is stored as given, without clamping.
Spinner::Spinner(const rt::Dynamic& container, int32_t mn, int32_t mx, int32_t v, int32_t height) {
  const double c = height + 2;
  if (rt::Ref<platform::display::DisplayObject> bg = rt::make<orvexfl::SolidDrawable>(0xFFFFFF, 32, c, 1, 0, 1)->create(0, 0))
    addChild(bg);
  min = mn;
  max = mx;
  value = v;
  __height = height + 4;
  field = rt::make<_Spinner::MyTextField>(rt::Ref<Spinner>(this), container, 30, v, static_cast<int32_t>(c));
  field->set_x(1);
  field->set_y(1);
  addChild(field);
  // This is the field's own mutable, not a copy, so setting text changes what the field holds.
  text = field->mutable_;
  auto arrow = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String(">")));
  rt::Ref<rt::Object> normal = look("createBG"), hover = look("createHover");
  up = rt::make<StaticButton>(kArrowX, -0.5, normal, hover, arrow);
  up->onClickFunc = rt::self(this, &Spinner::spinUp);
  addChild(up);
  down = rt::make<StaticButton>(kArrowX, c * 0.5 - 0.5, normal, hover, arrow);
  down->onClickFunc = rt::self(this, &Spinner::spinDown);
  addChild(down);
  placeLabel(*up, -90, kArrowWidth, kArrowHeight);
  placeLabel(*down, 90, kArrowWidth, kArrowHeight);
}

// Clears old subscriptions first, so a repeated init does not answer each tap twice. The
// priorities are taken from the window count at this moment.
void Spinner::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  if (rt::Ref<Controller> c = Controller::instance) {
    listening_.emplace_back(c, Controller::TAP, rt::self(this, &Spinner::tap), false,
                            orvexfl::WindowCount::window_ct + 1);
    listening_.emplace_back(c, Controller::RELEASE, rt::self(this, &Spinner::release), false,
                            orvexfl::WindowCount::window_ct + 2);
  }
}

// The list is already empty by the time the old subscriptions are dropped.
void Spinner::destroy(const rt::Ref<rt::Event>&) { std::exchange(listening_, {}); }

// Call it only once value is stored: setting the text makes the field report back, and that report
// must find an equal value. The cursor ends up behind the last digit without a selection.
void Spinner::showValue() {
  text->set(rt::Dynamic(decimal(value)));
  field->cursor = field->cursor_end = text->toString().length();
  field->updateCursor();
}

// Returns false when the clamped number equals the present one, and then neither text nor event
// follows. With updateText false the typed text stays: in a range of 1 to 9, typing 25 stores 9
// while the field still reads 25.
bool Spinner::setValue(int32_t v, bool updateText) {
  if (v <= min)
    v = min;
  else if (v > max)
    v = max;
  if (v == value) return false;
  value = v;
  if (updateText) showValue();
  dispatchEvent(rt::make<rt::Event>(CHANGE_VALUE));
  return true;
}

// Wraps round at the ends: in a range of 1 to 9, up from 9 gives 1 and down from 1 gives 9.
void Spinner::spinUp() { setValue(value == max ? min : value + 1); }
void Spinner::spinDown() { setValue(value == min ? max : value - 1); }

// Acts like a click on the matching button and lights it until release. Other actions pass on
// untouched, as the event is stopped only after one of the two was used.
void Spinner::tap(const rt::Ref<rt::Event>& e) {
  const rt::String key = ClickableHandler::actionOf(e);
  rt::Ref<StaticButton> b = key == rt::String("down") ? down : (key == rt::String("up") ? up : nullptr);
  if (!b) return;
  b->onHover(true);
  b->onClick();
  e->stopImmediatePropagation();
}

void Spinner::release(const rt::Ref<rt::Event>& e) {
  const rt::String key = ClickableHandler::actionOf(e);
  if (key == rt::String("up")) up->onHover(false);
  if (key == rt::String("down")) down->onHover(false);
}

// Reads the longest number at the start of the text, ignoring commas and whatever follows: "1,250"
// gives 1250, "12abc" gives 12, and "-" or an empty text gives NaN.
double Spinner::readNumber(const rt::String& t) {
  std::string s;
  for (char ch : std::string(t.isNull() ? "" : t.c_str()))
    if (ch != ',') s.push_back(ch);
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // digits counts both sides of the point, so ".5" and "5." pass while "." alone does not.
  if (digits == 0) return std::nan("");
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // j looks ahead and i moves only if the exponent has a digit, so "3.7e" is read as 3.7.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      i = j;
    }
  }
  // Only the decimal form checked above reaches the conversion (no "inf", "nan" or hex).
  return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

// Clamps before the cast, so a huge number such as 1e300 cannot overflow int32_t. Halves round up:
// 2.5 becomes 3 and -2.5 becomes -2. On NaN it returns false and leaves out unset.
bool Spinner::toValue(double n, int32_t mn, int32_t mx, int32_t& out) {
  if (std::isnan(n)) return false;
  if (n <= mn)
    n = mn;
  else if (n > mx)
    n = mx;
  out = static_cast<int32_t>(std::floor(n + 0.5));
  return true;
}

void Spinner::fieldUpdated(const rt::String& t) {
  text->set(rt::Dynamic(t));  // the field's listener follows it; reading again changes nothing more
  int32_t v;
  if (toValue(readNumber(t), min, max, v)) setValue(v, false);
}

// Settles the field when editing ends. If the value did not change, or the text is no number, the
// text is rewritten from value, so a leftover 25 turns back into the clamped 9.
void Spinner::fieldAction(bool fire) {
  int32_t v;
  const bool number = toValue(readNumber(text->toString()), min, max, v);
  if (!number || !setValue(v, true)) showValue();
  // Focus is given up only if this field holds it, so another control's focus is left alone.
  if (orvexfl::Application::focus && orvexfl::Application::focus.get() == field.get())
    orvexfl::Application::setFocus(rt::Ref<rt::Object>());
  // Lives to the end of the function and so spans the dispatch to the ACTION listeners.
  orvexfl::transition::ActionKeyScope actionKey(true);
  if (fire) dispatchEvent(rt::make<rt::Event>(ACTION));
}

// True tells the field that the key is used up and must not reach ordinary text editing.
bool Spinner::fieldKeyDown(int32_t keyCode) {
  if (keyCode == 38) {
    up->onClick();
    return true;
  }
  if (keyCode == 40) {
    down->onClick();
    return true;
  }
  return false;
}

namespace _Spinner {

MyTextField::MyTextField(const rt::Ref<Spinner>& owner, const rt::Dynamic& container, int32_t width, int32_t value,
                         int32_t height)
    : TextField(container, width, decimal(value), 1, 1, 0, 0, nullptr, -1, height) {
  spinner = owner;
  // Subscribed after spinner is set, because updated does nothing without an owner.
  mutable_->addEventListener(rt::Atom(Mutable::UPDATED), rt::self(this, &MyTextField::updated));
}

// Follows each change of the text but never rewrites it, so a half-typed number is not replaced
// under the user's cursor. Text without a number keeps the last value.
void MyTextField::updated(const rt::Ref<rt::Event>&) {
  rt::Ref<Spinner> s = spinner.lock();
  if (!s) return;
  int32_t v;
  if (Spinner::toValue(Spinner::readNumber(mutable_->toString()), s->min, s->max, v)) s->setValue(v, false);
}

void MyTextField::gainFocus(const rt::Ref<platform::events::KeyboardEvent>& event) {
  TextField::gainFocus(event);
  // Collapses the cursor at the start, then stretches its end to the text's length, so the whole
  // number is selected.
  cursor = cursor_end = 0;
  updateCursor();
  cursor_end = mutable_->toString().length();
  updateCursor();
  // The key press that came with the focus is handled too, rather than lost.
  if (event) key_down(event);
}

void MyTextField::action(bool fire) {
  if (rt::Ref<Spinner> s = spinner.lock()) s->fieldAction(fire);
}

// The spinner gets the key first; once it is gone, the field behaves as a plain text field.
void MyTextField::key_down(const rt::Ref<platform::events::KeyboardEvent>& e) {
  rt::Ref<Spinner> s = spinner.lock();
  if (s && s->fieldKeyDown(e->keyCode)) {
    e->stopImmediatePropagation();
    return;
  }
  TextField::key_down(e);
}

}  // namespace _Spinner

}  // namespace controls

RT_REGISTER(controls::_Spinner::MyTextField, "com.tamsinvoll.controls._Spinner.MyTextField", orvexfl::ui::TextField)
void controls::_Spinner::MyTextField::__reflect(rt::ClassBuilder<MyTextField>& b) {
  using F = MyTextField;
  b.ctor<rt::Ref<Spinner>, rt::Dynamic, int32_t, int32_t, int32_t>()
      .property("spinner", &F::get_spinner, &F::set_spinner)
      .method("updated", &F::updated)
      .method("gainFocus", &F::gainFocus)
      .method("action", &F::action)
      .method("key_down", &F::key_down);
}

RT_REGISTER(controls::Spinner, "com.tamsinvoll.controls.Spinner", orvexfl::InitSprite)
void controls::Spinner::__reflect(rt::ClassBuilder<Spinner>& b) {
  using S = Spinner;
  // The one default belongs to the last argument, height.
  b.ctor<rt::Dynamic, int32_t, int32_t, int32_t, int32_t>(rt::opt(10))
      .field("text", &S::text)
      .field("field", &S::field)
      .field("up", &S::up)
      .field("down", &S::down)
      .field("min", &S::min)
      .field("max", &S::max)
      .field("value", &S::value)
      .field("__height", &S::__height)
      .method("init", &S::init)
      .method("destroy", &S::destroy)
      .method("setValue", &S::setValue, rt::opt(true))
      .method("spinUp", &S::spinUp)
      .method("spinDown", &S::spinDown)
      .method("tap", &S::tap)
      .method("release", &S::release)
      .method("fieldUpdated", &S::fieldUpdated)
      .method("fieldAction", &S::fieldAction)
      .method("fieldKeyDown", &S::fieldKeyDown)
      .staticMethod("readNumber", &S::readNumber);
}
