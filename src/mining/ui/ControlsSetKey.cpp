/*
 * Takes one input from the player and ends. The constructor marks the action, starts the time-out
 * and adds the window; handle_frame polls until "select" is free and then subscribes; the first
 * input handler that accepts its event goes to bindKey or cancel. Both close the window through
 * end() before they announce the result, so the row no longer counts as capturing when it hears of
 * it. destroy drops the subscriptions.
 */
#include "mining/ui/ControlsSetKey.hpp"

#include <cmath>

#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "orvexfl/controls/AxisKey.hpp"
#include "orvexfl/controls/ControllerKey.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "orvexfl/controls/MouseKey.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/MouseEvent.hpp"
#include "runtime/Function.hpp"

namespace mining::ui::_Controls {

namespace {

// The handler's held flags of "select" and its second binding.
constexpr int32_t SELECT_SLOT = 8;
constexpr int32_t SELECT_ALT_SLOT = 9;

// Without a handler or its flags nothing counts as held, so listening starts at the next handled
// frame.
bool selectHeld() {
  rt::Ref<controls::ControlHandler> h = Controls::handler();
  if (!h || !h->keys) return false;
  return h->keys->get(SELECT_SLOT) || h->keys->get(SELECT_ALT_SLOT);
}

}  // namespace

SetKey::SetKey(const rt::Ref<Controls>& controls, const rt::String& key) : controls(controls), key(key) {
  isInit = false;
  if (controls) {
    // Set before the announcement, since the row hides its image only while `capturing` names its
    // action.
    controls->capturing = key;
    controls->changed(key, nullptr);
  }
  // The animation serves as a clock: cancel runs when its 1000 units are over.
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), TIMEOUT, rt::self(this, &SetKey::cancel));
  add();
}

int32_t SetKey::page() const { return controls ? controls->device : 0; }

void SetKey::handle_frame(const rt::Ref<rt::Event>& event) {
  orvexfl::transition::Transition::handle_frame(event);
  // Checked after the base call, in case the window has lost its parent by then; listeners added
  // at that point would miss the clean-up in destroy.
  if (!parentRaw() || isInit || selectHeld()) return;
  isInit = true;
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  rt::Ref<controls::Controller> controller = controls::Controller::instance;
  keyUp_ = rt::Subscription(stage, platform::events::KeyboardEvent::KEY_UP, rt::self(this, &SetKey::keyUp));
  button_ = rt::Subscription(controller, controls::Controller::BUTTON_UP, rt::self(this, &SetKey::onButtonUp));
  axis_ = rt::Subscription(controller, controls::Controller::AXIS_MOVE, rt::self(this, &SetKey::onAxisMove));
  mouseUp_ =
      rt::Subscription(stage, platform::events::MouseEvent::MOUSE_UP, rt::self(this, &SetKey::mouse_up), false, 1000);
  rightUp_ = rt::Subscription(stage, platform::events::MouseEvent::RIGHT_MOUSE_UP, rt::self(this, &SetKey::mouse_upR));
}

void SetKey::keyUp(const rt::Ref<platform::events::KeyboardEvent>& e) {
  if (page() != 0) return _cancel();
  if (e) bindKey(rt::make<orvexfl::bindings::KeyboardKey>(e->keyCode));
}

void SetKey::mouse_up(const rt::Ref<rt::Event>&) {
  if (page() != 0) return _cancel();
  bindKey(rt::make<orvexfl::bindings::MouseKey>(0));
}

void SetKey::mouse_upR(const rt::Ref<rt::Event>&) {
  if (page() != 0) return _cancel();
  bindKey(rt::make<orvexfl::bindings::MouseKey>(2));
}

void SetKey::onButtonUp(const rt::Ref<orvexfl::events::ControllerButtonEvent>& e) {
  if (page() != 1) return _cancel();
  if (e) bindKey(rt::make<orvexfl::bindings::ControllerKey>(e->button));
}

void SetKey::onAxisMove(const rt::Ref<orvexfl::events::ControllerAxisEvent>& e) {
  if (!e) return;
  // The wrong-page test needs its own NaN check, because NaN != 0 is true.
  if (page() != 1) {
    // Inside the dead zone the controller reports exactly 0: a resting
    // stick is no input of the wrong kind.
    if (e->x != 0 && !std::isnan(e->x)) _cancel();
    return;
  }
  // Halves round up: 0.5 gives 1 and binds the positive side, -0.5 gives 0 and is ignored, -0.6
  // gives -1 and binds the negative side.
  const double r = std::floor(e->x + 0.5);
  if (r == 0 || std::isnan(r)) return;
  bindKey(rt::make<orvexfl::bindings::AxisKey>(e->axis, r > 0));
}

void SetKey::bindKey(const rt::Ref<orvexfl::bindings::AbstractKey>& k) {
  // Removing the window may drop the last other reference, and members are still read below.
  rt::Ref<SetKey> hold(this);
  end();
  if (!controls || !controls->controls) return;
  controls::Controller::bind(controls->controls, k, key);
  controls->changed(key, k);
}

void SetKey::cancel() {
  rt::Ref<SetKey> hold(this);
  end();
  // The constructor's announcement hid the key image; this one brings the bound key back.
  if (controls) controls->changed(key, controls->keyOf(key));
}

void SetKey::_cancel() { cancel(); }

void SetKey::end() {
  if (parentRaw()) remove();
  // A marker that by now names another action's capture is left alone.
  if (controls && controls->capturing == key) controls->capturing = rt::String();
}

void SetKey::destroy(const rt::Ref<rt::Event>& event) {
  orvexfl::transition::Transition::destroy(event);
  keyUp_.clear();
  mouseUp_.clear();
  rightUp_.clear();
  button_.clear();
  axis_.clear();
  // A window put back on a parent has to wait for "select" and subscribe again.
  isInit = false;
}

void SetKey::onEmptySelect() {}

}  // namespace mining::ui::_Controls

RT_REGISTER(mining::ui::_Controls::SetKey, "com.tamsinvoll.mining.ui._Controls.SetKey",
            orvexfl::transition::Transition)
void mining::ui::_Controls::SetKey::__reflect(rt::ClassBuilder<SetKey>& b) {
  using S = SetKey;
  b.ctor<rt::Ref<mining::ui::Controls>, rt::String>()
      .field("controls", &S::controls)
      .field("key", &S::key)
      .field("isInit", &S::isInit)
      .method("cancel", &S::cancel)
      .method("_cancel", &S::_cancel)
      .method("handle_frame", &S::handle_frame)
      .method("keyUp", &S::keyUp)
      .method("mouse_up", &S::mouse_up)
      .method("mouse_upR", &S::mouse_upR)
      .method("onButtonUp", &S::onButtonUp)
      .method("onAxisMove", &S::onAxisMove)
      .method("destroy", &S::destroy)
      .method("onEmptySelect", &S::onEmptySelect);
}
