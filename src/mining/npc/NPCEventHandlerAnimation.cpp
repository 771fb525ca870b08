// The animation commands (lerp and play) of the game's event scripts, and
// the tween steps they stand on: the values an element asks for, set at
// once or tweened.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/RotationKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportA.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"
#include "mining/renderer/PlayerRenderer.hpp"
#include "mining/world/BaseObject.hpp"
#include "mining/world/RunAnimation.hpp"
#include "orvexfl/transition/LerpModal.hpp"
#include "orvexfl/transition/PlayModal.hpp"
#include "runtime/Throw.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::npc {

using namespace support_a;
using handler_detail::captured;

namespace {

// An attribute of a raw element or a view.
rt::String attrText(const rt::Dynamic& element, const char* name) { return handler_detail::attrOf(element, name); }

// The keyframes an element asks for: "alpha", "darkness", "rotation" and the
// sprite position "x", "y" (pixels), each an expression (a failure is
// reported and counts 0).
std::vector<rt::Ref<lerps::Keyframe>> keyframesOf(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars,
                                                  const lerps::LerpSpriteBase& sprite) {
  // The list holds only what the element names, in a fixed order: alpha, darkness, rotation, then
  // position. An empty list is a valid result, which handleLerp treats as nothing to tween.
  std::vector<rt::Ref<lerps::Keyframe>> out;
  // An absent attribute clears `present` and its 0.0 is never used, so that property is left
  // alone. An attribute whose expression fails still counts as present and gives a keyframe of 0.
  auto number = [&](const char* name, bool& present) {
    const rt::String text = attrText(element, name);
    present = !text.isNull();
    return present ? NPCEventHandler::evalFloat(text, vars) : 0.0;
  };
  bool has = false;
  double v = number("alpha", has);
  if (has) out.push_back(rt::make<lerps::AlphaKeyframe>(v));
  v = number("darkness", has);
  if (has) out.push_back(rt::make<lerps::DarkenKeyframe>(v));
  v = number("rotation", has);
  if (has) out.push_back(rt::make<lerps::RotationKeyframe>(v));
  // Both coordinates are read before a keyframe is chosen, so an element with x and y yields one
  // PositionKeyframe, while x alone or y alone leaves the other axis untouched.
  bool hasX = false, hasY = false;
  const double px = number("x", hasX);
  const double py = number("y", hasY);
  if (hasX && hasY)
    out.push_back(rt::make<lerps::PositionKeyframe>(px, py));
  else if (hasX)
    out.push_back(rt::make<lerps::XKeyframe>(px));
  else if (hasY)
    out.push_back(rt::make<lerps::YKeyframe>(py));
  (void)sprite;
  return out;
}

// The first child element of that name, or null.
rt::Ref<rt::Xml> firstNamed(const rt::Xml& x, const char* name) {
  for (pugi::xml_node c = x.node().child(name); c; c = c.next_sibling(name))
    if (c.type() == pugi::node_element) return x.wrap(c);
  return nullptr;
}

}  // namespace

// Turns an expression into something that can be tweened: a sprite is taken as it is, a world
// object stands for its renderer. Null text and any other value give null, which _cmdLerp takes as
// no target.
rt::Ref<rt::Object> NPCEventHandler::tweenTarget(const rt::String& text) {
  if (text.isNull()) return nullptr;
  const rt::Dynamic v = orvexfl::events::EventHandler::eval(vars, text);
  if (auto sprite = v.as<lerps::LerpSpriteBase>()) return sprite;
  if (auto object = v.as<world::BaseObject>()) return object->renderer;
  return nullptr;
}

// Sets the element's values at once, with no frames and no callback. _cmdLerp uses it to put the
// sprite at the "from" state before the endless tween begins. A target that is not a
// LerpSpriteBase throws.
void NPCEventHandler::applyLerp(const rt::Ref<rt::Object>& object, const rt::Dynamic& element) {
  auto sprite = rt::as<lerps::LerpSpriteBase>(object);
  if (!sprite) rt::throwNullReference();
  for (const auto& k : keyframesOf(element, vars, *sprite)) k->apply(sprite);
}

// Returns true when the element asks for no values: no tween was started and the callback will
// never be called, so the caller must do itself what the callback would have done. False means the
// tweens run and the callback is theirs.
bool NPCEventHandler::handleLerp(const rt::Ref<rt::Object>& object, int32_t frames, const rt::Dynamic& element,
                                 const rt::Ref<rt::Function>& callback) {
  auto sprite = rt::as<lerps::LerpSpriteBase>(object);
  if (!sprite) rt::throwNullReference();
  const auto keys = keyframesOf(element, vars, *sprite);
  if (keys.empty()) return true;
  // All tweens share the length: the last one carries the callback, once.
  for (size_t i = 0; i < keys.size(); ++i) sprite->lerp(keys[i], frames, i + 1 == keys.size() ? callback : nullptr);
  return false;
}

// Only `to` is tweened here; `from` is kept for the way back. If the element of a leg holds no
// values, handleLerp starts nothing and the back and forth ends there.
void NPCEventHandler::lerpFromTo(const rt::Ref<rt::Object>& target, int32_t frames, const rt::Dynamic& from,
                                 const rt::Dynamic& to) {
  // Each leg, when it ends, starts the leg back: the tween runs until the
  // sprite's tracks are removed.
  handleLerp(target, frames, to, lerpBackAndForth(target, frames, from, to));
}

// Returns true only when the script must wait, that is when a started tween carries a callback
// that leads to handleNext. In every other case it returns false and leaves no modal held.
bool NPCEventHandler::_cmdLerp(const rt::Xml& x) {
  rt::Ref<rt::Object> object = tweenTarget(attr(x, "object"));
  if (!object) return false;
  const int32_t frames = handler_detail::nearestFrames(handler_detail::framesOf(x));
  rt::Ref<rt::Xml> from = firstNamed(x, "from");
  rt::Ref<rt::Xml> to = firstNamed(x, "to");
  // Both children are needed for the endless form. It never finishes, so the script does not wait
  // for it and "modal" is not looked at. With just one of them, the values are read from the
  // command element itself.
  if (from && to) {
    applyLerp(object, rt::Dynamic(from));
    lerpFromTo(object, frames, rt::Dynamic(from), rt::Dynamic(to));
    return false;
  }
  rt::Ref<rt::Object> animate = has(x, "animate") ? tweenTarget(attr(x, "animate")) : nullptr;
  const rt::String modal = attr(x, "modal");
  rt::Ref<orvexfl::transition::LerpModal> held;
  rt::Ref<rt::Function> callback;
  // There are three ways to go on: "false" gives no callback and no wait, "unpaused" waits for the
  // tween without a modal, and anything else, a missing attribute included, waits behind a
  // LerpModal.
  if (!(modal == rt::String("false"))) {
    if (modal == rt::String("unpaused")) {
      callback = rt::bind(static_cast<EventHandler*>(this), &EventHandler::handleNext);
    } else {
      // The modal has to exist before the tween starts, because the callback given to the tween
      // captures it.
      held = rt::make<orvexfl::transition::LerpModal>(
          rt::as<lerps::LerpSpriteBase>(object), nullptr, true, rt::as<lerps::LerpSpriteBase>(animate),
          static_cast<bool>(rt::as<renderer::PlayerRenderer>(animate)), false);
      callback = killModalThenContinue(rt::Dynamic(held));
    }
  }
  const bool started = !handleLerp(object, frames, rt::Dynamic(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x))), callback);
  if (!callback) return false;
  if (started) return true;
  // Nothing was tweened, so the callback that would end the modal never runs. Without this kill
  // the modal would be left behind while the script moves on.
  if (held) held->kill(nullptr);
  return false;
}

// Starts an animation on either a RunAnimation or a PlayAnimation; any other value skips the
// command. A looping animation gets no callback and no modal and returns false, since waiting for
// its end would stall the script.
bool NPCEventHandler::_cmdPlay(const rt::Xml& x) {
  const rt::Dynamic value = evalAttr(x, "object", vars);
  rt::Ref<rt::Object> target = value.as<rt::Object>();
  world::RunAnimation* runner = target ? dynamic_cast<world::RunAnimation*>(target.get()) : nullptr;
  auto player_ = rt::as<tiles::render::PlayAnimation>(target);
  if (!runner && !player_) return false;
  const bool loop = flagOn(x, "loop");
  rt::Ref<rt::Function> callback = rt::bind(static_cast<EventHandler*>(this), &EventHandler::handleNext);
  rt::Ref<orvexfl::transition::PlayModal> modal;
  // With a modal the job is split: the modal receives handleNext, and `callback` is then replaced
  // by one that only kills the modal when the animation completes. The modal must therefore be
  // built before `callback` is reassigned.
  if (!loop && flagOn(x, "modal")) {
    rt::Ref<tiles::render::TileAnimationRenderer> watched =
        runner ? rt::as<tiles::render::TileAnimationRenderer>(runner->getSprite())
               : rt::Ref<tiles::render::TileAnimationRenderer>(player_);
    if (!watched) rt::throwNullReference();
    modal = rt::make<orvexfl::transition::PlayModal>(watched, callback, flagNotFalse(x, "skippable"),
                                                     rt::as<lerps::LerpSpriteBase>(tweenTarget(attr(x, "animate"))),
                                                     flagOn(x, "animateLerpOnly"));
    callback = killModal(rt::Dynamic(modal));
  }
  const rt::String name = evalString(attr(x, "animation"), vars);
  if (runner) {
    runner->runAnimation(name, loop ? nullptr : callback);
  } else {
    // The offsets are parsed as plain numbers, not evaluated as expressions like "object" and
    // "animation"; a missing one counts as 0.
    const double ox = has(x, "offsetX") ? rt::parseFloat(attr(x, "offsetX").view()) : 0;
    const double oy = has(x, "offsetY") ? rt::parseFloat(attr(x, "offsetY").view()) : 0;
    player_->setAnimation(name, ox, oy);
    player_->loop = loop;
    player_->onComplete = loop ? nullptr : ignoreArgumentThenCall(callback);
  }
  if (modal) {
    // Read after the animation was started above; any earlier, the renderer could still hold the
    // animation it showed before.
    if (auto shown = modal->get_renderer()) modal->animation = shown->animation;
  }
  return !loop;
}

// Makes the callback that ends one leg and starts the next. The captured places are 0 handler, 1
// target, 2 frames, 3 from, 4 to. They are passed on as 4 then 3, so a leg from A to B is followed
// by one from B to A, whose own callback swaps them again.
rt::Ref<rt::Function> NPCEventHandler::lerpBackAndForth(const rt::Ref<rt::Object>& target, int32_t frames,
                                                        const rt::Dynamic& from, const rt::Dynamic& to) {
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), rt::Dynamic(target), rt::Dynamic(frames), from, to},
                  [](const rt::DynArray& c, rt::Args) {
                    auto self = c.get(0).as<NPCEventHandler>();
                    if (!self) rt::throwNullReference();
                    self->lerpFromTo(c.get(1).as<rt::Object>(), c.get(2).toInt(), c.get(4), c.get(3));
                    return rt::Dynamic();
                  });
}

}  // namespace mining::npc
