/*
 * Draws the glyph of the key bound to one action, or the localised "none" text when nothing is
 * bound. Given a settings table it draws once from that; otherwise it subscribes to the control
 * handler while on stage and redraws on each "controls_changed". Each redraw passes from update
 * through drawFrom to drawKey, which looks nothing up itself and just draws the key it receives.
 */
#include "controls/KeyRenderer.hpp"

#include "controls/Controller.hpp"

#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/controls/KeyboardKey.hpp"
#include "platform/display/Tilesheet.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

using orvexfl::bindings::ControlSettings;

KeyRenderer::KeyRenderer(rt::String key, double tx, double ty, const rt::Ref<ControlSettings>& settings)
    : key(std::move(key)), tx(tx), ty(ty) {
  // With a fixed table no stage listeners are added, so the glyph does not follow later binding
  // changes.
  if (settings) {
    drawFrom(settings);
    return;
  }
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &KeyRenderer::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &KeyRenderer::destroy));
}

KeyRenderer::HandlerSource KeyRenderer::handlerSource = nullptr;

// An installed handlerSource takes precedence, even if it returns null; the controller's own
// handler is used only without one.
rt::Ref<rt::EventDispatcher> KeyRenderer::controlHandler() {
  if (handlerSource) return handlerSource();
  return Controller::instance ? rt::Ref<rt::EventDispatcher>(Controller::instance->handler) : nullptr;
}

void KeyRenderer::init(const rt::Ref<rt::Event>& event) {
  // Dropping the old subscription first ensures that none lingers when no handler is available
  // this time.
  destroy(event);
  if (rt::Ref<rt::EventDispatcher> h = controlHandler())
    changed_ = rt::Subscription(h, CONTROLS_CHANGED, rt::self(this, &KeyRenderer::update));
  // Draws at once, because bindings may have changed while this was off stage and no event will
  // repeat that.
  update(nullptr);
}

void KeyRenderer::destroy(const rt::Ref<rt::Event>&) { changed_.clear(); }

void KeyRenderer::update(const rt::Ref<rt::Event>&) {
  rt::Ref<ControlSettings> settings;
  if (rt::Ref<rt::EventDispatcher> h = controlHandler()) {
    const rt::Dynamic handler(h);
    const int32_t device = rt::Reflect::field(handler, rt::Atom("device")).toInt();
    // The device indexes the controls array. With two tables, device 1 picks the second, while -1
    // or 2 leaves settings null and so leads to the "none" text.
    if (rt::Ref<rt::ArrayBase> controls = rt::Reflect::field(handler, rt::Atom("controls")).as<rt::ArrayBase>())
      if (device >= 0 && device < controls->length()) settings = controls->getDyn(device).as<ControlSettings>();
  }
  drawFrom(settings);
}

void KeyRenderer::drawFrom(const rt::Ref<ControlSettings>& settings) {
  rt::Dynamic bound;
  // The map runs from key to action, so this is a reverse lookup: the action name goes in and the
  // key object bound to it comes out.
  if (settings && settings->key_map) bound = settings->key_map->getKey(rt::Dynamic(key));
  drawKey(bound.as<orvexfl::bindings::AbstractKey>());
}

void KeyRenderer::drawKey(const rt::Ref<orvexfl::bindings::AbstractKey>& bound) {
  beginDraw(platform::display::Tilesheet::TILE_TRANS_2x2, orvexfl::TextSprite::SMOOTH);
  if (bound) {
    bound->draw(rt::Ref<orvexfl::TileLayer>(this), tx, ty);
  } else {
    // The text goes at the same tx, ty as a glyph would, so an unbound action keeps its place in
    // the layout.
    orvexfl::bindings::KeyboardKey::drawText(rt::Ref<orvexfl::TileLayer>(this),
                                             orvex::common::Lang::getText(rt::String("common"), rt::String("none")),
                                             tx, ty, 0x000000);
  }
  endDraw();
}

}  // namespace controls

RT_REGISTER(controls::KeyRenderer, "com.tamsinvoll.controls.KeyRenderer", orvexfl::TileLayer)
void controls::KeyRenderer::__reflect(rt::ClassBuilder<KeyRenderer>& b) {
  using R = KeyRenderer;
  b.ctor<rt::String, double, double, rt::Ref<orvexfl::bindings::ControlSettings>>()
      .field("key", &R::key)
      .field("tx", &R::tx)
      .field("ty", &R::ty)
      .method("init", &R::init)
      .method("destroy", &R::destroy)
      .method("update", &R::update)
      .method("drawFrom", &R::drawFrom)
      .method("drawKey", &R::drawKey)
      .staticValue("CONTROLS_CHANGED", rt::Dynamic(rt::String("controls_changed")));
}
