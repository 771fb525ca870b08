#pragma once
// A small picture of the control bound to one action of the logical
// controller: the bound key draws itself into this tile layer, or, when the
// action has no binding, the "none" text of the "common" section is shown in
// black. Every drawing first removes the children and clears the graphics,
// and batches all tiles into one tilesheet call (2 x 2 transform per tile,
// smoothing TextSprite.SMOOTH).
//
// Live mode (no settings given): while on the stage the renderer shows the
// binding of the active input device and redraws on the controller handler's
// "controls_changed". The handler is reached as Controller.instance.handler
// (class "com.tamsinvoll.controls.Controller" by name); its `controls` holds
// one ControlSettings per device and `device` is the active one. When the
// controller, its handler or the active device's settings are missing, the
// renderer shows "none" (and, without a handler, cannot follow changes).
// Fixed mode: drawn once at construction from the given settings.

#include <cstdint>

#include "orvexfl/TileLayer.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "runtime/Event.hpp"
#include "runtime/Subscription.hpp"

namespace controls {

class KeyRenderer : public orvexfl::TileLayer {
 public:
  RT_CLASS(KeyRenderer)

  static inline const rt::Atom CONTROLS_CHANGED{"controls_changed"};

  KeyRenderer(rt::String key, double tx, double ty, const rt::Ref<orvexfl::bindings::ControlSettings>& settings);
  explicit KeyRenderer(rt::EmptyTag) {}

  rt::String key;
  double tx = 0;
  double ty = 0;

  void init(const rt::Ref<rt::Event>& event);
  void destroy(const rt::Ref<rt::Event>& event);
  void update(const rt::Ref<rt::Event>& event);

  // Draws the binding of `key` in the given settings (null: "none").
  void drawFrom(const rt::Ref<orvexfl::bindings::ControlSettings>& settings);
  // Draws the given key (null: "none").
  void drawKey(const rt::Ref<orvexfl::bindings::AbstractKey>& bound);

  // The controller's handler (Controller.instance.handler), or null.
  static rt::Ref<rt::EventDispatcher> controlHandler();
  // How controlHandler finds the handler; tests put a stand-in here, and
  // null restores the lookup by name.
  using HandlerSource = rt::Ref<rt::EventDispatcher> (*)();
  static HandlerSource handlerSource;

 private:
  rt::Subscription changed_;
};

}  // namespace controls
