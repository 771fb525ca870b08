/*
 * Shows, replaces and fades the key hint of an object the player stands over, and moves the object
 * in front of a player to talk. onEnter and onExit drive the hint through showTooltip and
 * hideTooltip, and leaving the area hides it too. The tooltip field holds just the current hint;
 * one that is fading out has already left it, so the animation callbacks carry their own weak
 * references.
 */
#include "mining/world/TooltipObject.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/seam/KeyHintFactory.hpp"
#include "mining/world/ObjectDarkenKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

namespace {

// Fades a tooltip to alpha 0 over 10 frames, then takes it off the display.
void fadeOut(const rt::Ref<orvexfl::ui::Tooltip>& t) {
  if (!t) return;
  // Held weakly: what keeps a fading tooltip is the display it is on.
  rt::WeakRef<orvexfl::ui::Tooltip> weak(t);
  t->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 10, rt::nativeFunction([weak](rt::Args) {
            if (rt::Ref<orvexfl::ui::Tooltip> gone = weak.lock()) orvexfl::OrvexFL::remove(gone);
            return rt::Dynamic();
          }, 0));
}

// A missing link on the way to the flags counts as not allowed, and so does a flag that was never
// set.
bool hotkeysAllowed() {
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<mining::Player> p = app ? rt::as<mining::Player>(app->player) : nullptr;
  return p && p->state && p->state->flags && p->state->flags->exists(rt::String("allow_hotkeys")) &&
         p->state->flags->get(rt::String("allow_hotkeys"));
}

// A text that is already mutable is handed on itself, not copied; another value is wrapped in a
// new one.
rt::Ref<orvex::common::mutables::Mutable> asText(const rt::Dynamic& v) {
  if (auto m = v.as<orvex::common::mutables::Mutable>()) return m;
  auto m = rt::make<orvex::common::mutables::Mutable>();
  m->set(v);
  return m;
}

}  // namespace

TooltipObject::TooltipObject(const rt::Ref<ObjectInfo>& definition, int32_t x, int32_t y) : Object(definition, x, y) {}

void TooltipObject::showTooltip(const rt::String& key, const rt::Ref<orvex::common::mutables::Mutable>& text) {
  rt::Ref<orvexfl::ui::Tooltip> old = tooltip;
  tooltip = nullptr;
  fadeOut(old);
  auto t = mining::seam::KeyHintFactory::make(true, key, 128.0, 16.0, text);
  tooltip = t;
  tooltipText = text;
  // Both branches fade in from here, so the hint must start invisible. With hotkeys allowed, the
  // first animation runs from 0 to 0 and serves purely as a delay.
  t->set_alpha(0);
  if (hotkeysAllowed()) {
    // Invisible for 20 frames, then in over 10.
    rt::WeakRef<orvexfl::ui::Tooltip> weak(t);
    t->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 20, rt::nativeFunction([weak](rt::Args) {
              if (rt::Ref<orvexfl::ui::Tooltip> shown = weak.lock())
                shown->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
              return rt::Dynamic();
            }, 0));
  } else {
    t->lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
  }
}

void TooltipObject::onMoveTalk(const rt::Ref<rt::Object>&) {}

void TooltipObject::hideTooltip() {
  rt::Ref<orvexfl::ui::Tooltip> old = tooltip;
  tooltip = nullptr;
  fadeOut(old);
}

void TooltipObject::removedFromArea(const rt::Ref<rt::Object>& area) {
  Object::removedFromArea(area);
  hideTooltip();
}

void TooltipObject::onEnter(const rt::Ref<rt::Object>& player) {
  rt::Dynamic text = getAction(player);
  // Without an action there is no hint, but the object still brightens below.
  if (!text.isNull()) showTooltip(rt::String("select"), asText(text));
  if (renderer && mining::Main::ALLOW_FLASH)
    renderer->lerp(rt::make<ObjectDarkenKeyframe>(rt::Ref<BaseObject>(this), 1.5), 10);
}

void TooltipObject::onExit(const rt::Ref<rt::Object>&) {
  hideTooltip();
  // Not tied to ALLOW_FLASH, so the object returns to normal even if the setting was switched off
  // while it was bright.
  if (renderer) renderer->lerp(rt::make<ObjectDarkenKeyframe>(rt::Ref<BaseObject>(this), 1.0), 10);
}

void TooltipObject::moveTalk(const rt::Ref<rt::Object>& playerObject, double factor) {
  rt::Ref<world::Object> player = rt::as<world::Object>(playerObject);
  if (!player || !renderer || !player->renderer) return;
  const double s = player->renderer->get_scaleX();
  renderer->set_scaleX(-s);
  onMoveTalk(playerObject);
  // The width difference counts unless the player's two scales are opposite. With xPos 100, widths
  // 20 and 16, scaleY 1 and factor 1, s = 1 gives 100 - 20 = 80, and s = -1 gives 100 + 16 = 116.
  const double t = s != -player->renderer->get_scaleY() ? double(_width - player->_width) : 0.0;
  const double targetX = std::floor(player->xPos - s * (16 + t) * factor + 0.5);
  runAnimation(rt::String("idle"));
  // Pixels are rounded to the nearest cell for the test. When the cell is barred, the object stays
  // put but has already turned and gone idle.
  if (!canEnter(static_cast<int32_t>(std::floor(targetX / 16 + 0.5)),
                static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5))))
    return;
  const double oldX = renderer->get_x();
  const double oldY = renderer->get_y();
  // The object takes its new position at once; only the renderer is put back and slid there over 5
  // frames. The renderer is tested again because the move may have dropped it.
  setPosition(static_cast<int32_t>(targetX), yTile, true);
  if (!renderer) return;
  const double newX = renderer->get_x();
  const double newY = renderer->get_y();
  renderer->set_x(oldX);
  renderer->set_y(oldY);
  renderer->lerp(rt::make<lerps::PositionKeyframe>(newX, newY), 5);
}

RT_REGISTER(TooltipObject, "com.tamsinvoll.mining.world.TooltipObject", Object)
void TooltipObject::__reflect(rt::ClassBuilder<TooltipObject>& b) {
  // The defaults let the runtime construct one without arguments.
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>(rt::opt(rt::Dynamic()), rt::opt(0), rt::opt(0))
      .field("tooltip", &TooltipObject::tooltip)
      .method("showTooltip", &TooltipObject::showTooltip)
      .method("onMoveTalk", &TooltipObject::onMoveTalk)
      .method("hideTooltip", &TooltipObject::hideTooltip)
      .method("moveTalk", &TooltipObject::moveTalk);
}

}  // namespace mining::world
