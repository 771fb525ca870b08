/*
 * Turns touch, key and gamepad events into a press callback and a release action. init subscribes
 * the handlers and destroy drops them, so a button reacts only between the two. A touch press
 * leaves its id in touch for the matching up to find, while the key and gamepad handlers keep no
 * state. All three release handlers end in action, so overriding that one method changes what a
 * release does for each input.
 */
#include "orvexfl/Button.hpp"

#include <utility>

#include "controls/Gamepad.hpp"

#include "orvexfl/Drawable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"

namespace orvexfl {

// Scratch point shared by all buttons and overwritten by each hit test on a visible button, so its
// coordinates must not be relied on after inBounds returns.
rt::Ref<platform::geom::Point> Button::point;
rt::Ref<rt::Function> Button::globalOnRelease;

namespace {
const rt::Atom kTouchDown(TouchAdapter::TOUCH_DOWN), kTouchUp(TouchAdapter::TOUCH_UP);
const rt::Atom kKeyDown(rt::Event::KEY_DOWN), kKeyUp(rt::Event::KEY_UP);
const rt::Atom kButtonDown("button_down"), kButtonUp("button_up");

void callIfSet(const rt::Ref<rt::Function>& f) {
  if (f) rt::Ref<rt::Function>(f)->call(rt::Args());  // a copy: the callback may replace the field
}
}  // namespace

Button::Button(const rt::Ref<rt::Function>& onPress, const rt::Ref<rt::Function>& onRelease,
               const rt::Ref<rt::Object>& drawable, int32_t key, int32_t controllerButton)
    : key(key), controllerButton(controllerButton), onPress(onPress), onRelease(onRelease) {
  // Without a drawable the size stays 0 x 0, which no touch can hit; the key and the gamepad
  // button still work.
  if (!drawable) return;
  _width = Drawable::widthOf(drawable);
  _height = Drawable::heightOf(drawable);
  // The size is already set here, so a drawable whose create gives null still leaves a working hit
  // area with nothing drawn in it.
  if (rt::Ref<platform::display::DisplayObject> face = Drawable::createOf(drawable, 0, 0)) addChild(face);
}

rt::Ref<rt::EventDispatcher> Button::gamepad() { return controls::Gamepad::instance; }

void Button::init(const rt::Ref<rt::Event>& event) {
  // Must come before the subscriptions below: the destroy it runs empties listening_, and would
  // remove them again if they were already there.
  LerpSprite::init(event);  // runs destroy(null) first
  if (rt::Ref<TouchAdapter> ta = TouchAdapter::instance) {
    // The priority is fixed at registration. With a window count of 2 the button listens at 3 and
    // stays there when the count changes, until init runs again. getWindowCt is virtual, so a
    // subclass can choose another level.
    listening_.emplace_back(ta, kTouchDown, rt::self(this, &Button::mouse_down), false, getWindowCt() + 1);
    listening_.emplace_back(ta, kTouchUp, rt::self(this, &Button::mouse_up), false, getWindowCt() + 1);
  }
  // A negative key of any value turns the keyboard off, whereas for the gamepad below only -1
  // does.
  if (key >= 0) {
    if (rt::Ref<platform::display::Stage> s = platform::Lib::stage()) {
      listening_.emplace_back(s, kKeyDown, rt::self(this, &Button::key_down));
      listening_.emplace_back(s, kKeyUp, rt::self(this, &Button::key_up));
    }
  }
  if (controllerButton != -1) {
    if (rt::Ref<rt::EventDispatcher> pad = gamepad()) {
      listening_.emplace_back(pad, kButtonDown, rt::self(this, &Button::button_down));
      listening_.emplace_back(pad, kButtonUp, rt::self(this, &Button::button_up));
    }
  }
}

void Button::destroy(const rt::Ref<rt::Event>& event) {
  LerpSprite::destroy(event);
  std::exchange(listening_, {});  // moved out first: a removal may run code that registers again
  // A press that was under way when the button left the stage is forgotten.
  touch = -1;
}

int32_t Button::getWindowCt() { return WindowCount::window_ct; }

void Button::action() {
  // Visibility is tested at the release, so a button hidden while it is held down fires neither
  // callback.
  if (!get_visible()) return;
  callIfSet(globalOnRelease);
  callIfSet(onRelease);
}

void Button::mouse_down(const rt::Ref<events::TEvent>& e) {
  if (!inBounds(e)) return;
  // Recorded before the callback: if onPress takes the button off the stage, the reset in destroy
  // comes afterwards and touch ends at -1.
  touch = e->id;
  callIfSet(onPress);
  e->stopImmediatePropagation();
}

void Button::mouse_up(const rt::Ref<events::TEvent>& e) {
  // Only the last recorded touch counts. If touch 4 and then touch 5 go down on the button, the up
  // of 4 is ignored and the up of 5 fires.
  if (e->id != touch) return;
  // Cleared before action, whose callbacks may remove the button or throw; either way no finished
  // touch stays recorded.
  touch = -1;
  action();
  e->stopImmediatePropagation();
}

void Button::key_down(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (e->keyCode == key) callIfSet(onPress);
}

void Button::key_up(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (e->keyCode == key) action();
}

void Button::button_down(const rt::Ref<events::ControllerButtonEvent>& e) {
  if (e->button == controllerButton) callIfSet(onPress);
}

void Button::button_up(const rt::Ref<events::ControllerButtonEvent>& e) {
  if (e->button == controllerButton) action();
}

bool Button::inBounds(const rt::Ref<events::TEvent>& e) {
  if (!get_visible()) return false;
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = e->stageX;
  point->y = e->stageY;
  rt::Ref<platform::geom::Point> local = globalToLocal(point);
  // The strict comparison on the far edges means that at width 100 an x of 99.5 hits and 100
  // misses, so two buttons placed edge to edge do not both claim the shared line.
  return local->x >= 0 && local->y >= 0 && _width > local->x && _height > local->y;
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::Button, "com.tamsinvoll.orvexfl.Button", lerps::LerpSprite)
void orvexfl::Button::__reflect(rt::ClassBuilder<Button>& b) {
  using B = Button;
  // The two defaults apply to the trailing key and controllerButton, as in the C++ declaration.
  b.ctor<rt::Ref<rt::Function>, rt::Ref<rt::Function>, rt::Ref<rt::Object>, int32_t, int32_t>(rt::opt(-1), rt::opt(-1))
      .field("_width", &B::_width)
      .field("_height", &B::_height)
      .field("key", &B::key)
      .field("controllerButton", &B::controllerButton)
      .field("onPress", &B::onPress)
      .field("onRelease", &B::onRelease)
      .field("touch", &B::touch)
      .staticField("point", &B::point)
      .staticField("globalOnRelease", &B::globalOnRelease)
      .method("init", &B::init)
      .method("destroy", &B::destroy)
      .method("getWindowCt", &B::getWindowCt)
      .method("action", &B::action)
      .method("mouse_up", &B::mouse_up)
      .method("mouse_down", &B::mouse_down)
      .method("key_down", &B::key_down)
      .method("key_up", &B::key_up)
      .method("button_down", &B::button_down)
      .method("button_up", &B::button_up)
      .method("inBounds", &B::inBounds);
}
