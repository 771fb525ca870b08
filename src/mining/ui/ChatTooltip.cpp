/*
 * Builds the hint transparent, then takes it through a deferred show, a countdown and a fade-out
 * that ends in removal. construct queues __show, which sets ct and starts the fade-in;
 * handle_frame runs ct down and then registers with the frame hub, whose enter_frame call does the
 * hiding. A key press reaches the same hide through onKey. onHub_ records the hub registration, so
 * that adding and removing stay paired.
 */
#include "mining/ui/ChatTooltip.hpp"

#include "controls/Controller.hpp"
#include "lerp/AlphaKeyframe.hpp"
#include "mining/Main.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

void ChatTooltip::construct() {
  KeyTooltip::construct(false, rt::String("chat"), 128, 72,
                        orvex::common::Lang::getText(rt::String("multiplayer"), rt::String("chat")));
  set_alpha(0);
  ct = 0;
  set_x(tiles::Tile::SIZE * 2);
  set_scaleY(0.5);
  set_scaleX(0.5);
  // The queued call holds the hint weakly, so it does not keep a dropped hint alive; __show is
  // then skipped.
  rt::WeakRef<ChatTooltip> self(rt::Ref<ChatTooltip>(this));
  Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(rt::nativeFunction([self](rt::Args) {
                                                         if (rt::Ref<ChatTooltip> t = self.lock()) t->__show();
                                                         return rt::Dynamic();
                                                       }),
                                                       0.0));
}

bool ChatTooltip::isBound(const rt::String& control) {
  rt::Ref<controls::Controller> c = controls::Controller::instance;
  if (!c || !c->handler || !c->handler->controls) return false;
  const int32_t device = c->handler->device;
  // The device number indexes the control sets, so one outside 0 to length - 1 counts as unbound
  // instead of being read.
  if (device < 0 || device >= c->handler->controls->length()) return false;
  rt::Ref<orvexfl::bindings::ControlSettings> set = c->handler->controls->get(device);
  return set && set->key_map && !set->key_map->getKey(rt::Dynamic(control)).isNull();
}

rt::Ref<ChatTooltip> ChatTooltip::_show() {
  if (!isBound(rt::String("chat"))) return nullptr;
  return rt::create<ChatTooltip>();
}

void ChatTooltip::__show() {
  ct = SHOW_FRAMES;
  lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES);
}

void ChatTooltip::fadeAway(lerps::LerpSprite& hint, int32_t frames) {
  rt::Ref<lerps::LerpSprite> self(&hint);
  if (!hint.get_visible()) {
    orvexfl::OrvexFL::remove(self);
    return;
  }
  // Held weakly so that the callback does not own the hint it will remove.
  rt::WeakRef<lerps::LerpSprite> weak(self);
  hint.lerp(rt::make<lerps::AlphaKeyframe>(0.0), frames, rt::nativeFunction([weak](rt::Args) {
              if (rt::Ref<lerps::LerpSprite> h = weak.lock()) orvexfl::OrvexFL::remove(h);
              return rt::Dynamic();
            }));
}

void ChatTooltip::hide() { fadeAway(*this, FADE_FRAMES); }

void ChatTooltip::onKey(const rt::Ref<controls::CEvent>& e) {
  if (e && e->key == "chat") hide();
}

void ChatTooltip::handle_frame(const rt::Ref<rt::Event>& event) {
  if (ct > 0) {
    // Subtracting frameTime makes the count follow frame length: at 1 per call 250 lasts 250
    // calls, at 2 it lasts 125. Once ct reaches zero or less the outer test fails, so each __show
    // leads to at most one hub registration.
    ct -= orvexfl::OrvexFL::frameTime;
    if (ct <= 0 && !onHub_) {
      onHub_ = true;
      orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this));
    }
  }
  KeyTooltip::handle_frame(event);
}

void ChatTooltip::enter_frame(double) {
  // Keeps the hint alive to the end of this method, whatever references unregistering and hiding
  // release.
  rt::Ref<ChatTooltip> self(this);
  if (onHub_) {
    // Unregistering before hiding makes this a one-shot; otherwise each hub frame during the fade
    // would start another.
    onHub_ = false;
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(self));
  }
  hide();
}

void ChatTooltip::init(const rt::Ref<rt::Event>& event) {
  KeyTooltip::init(event);
  if (rt::Ref<controls::Controller> c = controls::Controller::instance)
    keys_ = rt::Subscription(c, controls::CEvent::PRESS, rt::self(this, &ChatTooltip::onKey));
}

void ChatTooltip::destroy(const rt::Ref<rt::Event>& event) {
  KeyTooltip::destroy(event);
  keys_.clear();
  // A hint that leaves the stage after its countdown but before the next hub frame is still
  // registered, so it is withdrawn here.
  if (onHub_) {
    onHub_ = false;
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ChatTooltip, "com.tamsinvoll.mining.ui.ChatTooltip", mining::ui::KeyTooltip)
void mining::ui::ChatTooltip::__reflect(rt::ClassBuilder<ChatTooltip>& b) {
  using T = ChatTooltip;
  b.construct<>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("ct", &T::ct)
      .staticMethod("_show", &T::_show)
      .method("__show", &T::__show)
      .method("hide", &T::hide)
      .method("onKey", &T::onKey)
      .method("enter_frame", &T::enter_frame)
      .method("init", &T::init)
      .method("destroy", &T::destroy)
      .method("handle_frame", &T::handle_frame);
}
