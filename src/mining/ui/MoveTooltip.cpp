/*
 * Builds a hidden key hint, shows it after a wait and fades it out on a left or right press.
 * `handle_frame` counts `ct` down and then joins the frame hub; the hub's first `enter_frame`
 * leaves it again and starts the fade-in. `onHub_` records whether the hint is registered, so that
 * a join is paired with a single removal, whether that comes from `enter_frame` or from `destroy`.
 */
#include "mining/ui/MoveTooltip.hpp"

#include <cmath>

#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/ui/ChatTooltip.hpp"
#include "mining/ui/KeyTooltip.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/AdvApp.hpp"

namespace mining::ui {

rt::Ref<MoveTooltip> MoveTooltip::instance;
int32_t MoveTooltip::shown = 0;

void MoveTooltip::construct() {
  ++shown;
  rt::Ref<platform::display::DisplayObject> text = KeyTooltip::buildBox(
      *this, 128, 72, orvex::common::Lang::getText(rt::String("common"), rt::String("move")), DEFAULT_COLOR,
      DEFAULT_BG, false);
  set_visible(false);
  ct = WAIT_FRAMES;
  const KeyTooltip::GlyphPlace g = KeyTooltip::glyphPlace(text);
  const double kcx = orvexfl::adv::AdvApp::keyCenter ? orvexfl::adv::AdvApp::keyCenter->x : 0;
  left = rt::make<controls::KeyRenderer>(rt::String("left"), g.x, g.y, nullptr);
  addChild(left);
  // Adding 0.5 before the floor rounds to the nearest pixel: a key centre of 8 and a text width of
  // 30.3 give 46.3, so 46 past the left glyph. Without a key centre only the text width counts.
  right = rt::make<controls::KeyRenderer>(rt::String("right"), g.x + std::floor(kcx * 2 + g.scaledWidth + 0.5), g.y,
                                          nullptr);
  addChild(right);
}

void MoveTooltip::handle_frame(const rt::Ref<rt::Event>& event) {
  // Once `ct` has reached zero this branch is closed, so the hint joins the hub a single time.
  if (ct > 0 && orvexfl::WindowCount::window_ct <= 0) {
    ct -= orvexfl::OrvexFL::frameTime;
    if (ct <= 0 && !onHub_) {
      onHub_ = true;
      orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this));
    }
  }
  Tooltip::handle_frame(event);
}

void MoveTooltip::enter_frame(double) {
  // Keeps the hint alive while the hub lets go of it.
  rt::Ref<MoveTooltip> self(this);
  if (onHub_) {
    onHub_ = false;
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(self));
  }
  set_visible(true);
  // The fade runs from the current alpha, so it has to be zero before the lerp starts.
  set_alpha(0);
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES);
}

void MoveTooltip::onKey(const rt::Ref<controls::CEvent>& e) {
  if (e && (e->key == "left" || e->key == "right")) ChatTooltip::fadeAway(*this, FADE_FRAMES);
}

void MoveTooltip::init(const rt::Ref<rt::Event>& event) {
  Tooltip::init(event);
  // Without a controller there is no key subscription, and a key press does not dismiss the hint.
  if (rt::Ref<controls::Controller> c = controls::Controller::instance)
    keys_ = rt::Subscription(c, controls::CEvent::PRESS, rt::self(this, &MoveTooltip::onKey));
}

void MoveTooltip::destroy(const rt::Ref<rt::Event>& event) {
  Tooltip::destroy(event);
  keys_.clear();
  // The hint may leave the stage between joining the hub and the hub's next frame; without this,
  // `enter_frame` would still run on it.
  if (onHub_) {
    onHub_ = false;
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MoveTooltip, "com.tamsinvoll.mining.ui.MoveTooltip", orvexfl::ui::Tooltip)
void mining::ui::MoveTooltip::__reflect(rt::ClassBuilder<MoveTooltip>& b) {
  using T = MoveTooltip;
  b.construct<>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("ct", &T::ct)
      .field("left", &T::left)
      .field("right", &T::right)
      .method("onKey", &T::onKey)
      .method("enter_frame", &T::enter_frame)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("handle_frame", &T::handle_frame)
      .staticField("instance", &T::instance)
      .staticField("shown", &T::shown);
}
