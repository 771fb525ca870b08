// The animation commands (lerp and play) of the game's event scripts, and
// the tween steps they stand on: the values an element asks for, set at
// once or tweened.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/DarkenKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/RotationKeyframe.hpp"
#include "lerp/XKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/npc/npceventhandler/CommandSupportA.hpp"
#include "mining/npc/FakePositionKeyframe.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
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

// Pixels per tile. The attributes x, y, deltaX and deltaY are given in tiles and multiplied by
// this, while xPos and yPos are pixels: x="2.5" and xPos="40" name the same place.
constexpr double kTile = 16;

// An attribute of a raw element or a view; null when absent.
rt::String attrText(const rt::Dynamic& element, const char* name) { return handler_detail::attrOf(element, name); }

// An attribute read as a literal number (the longest leading decimal number
// of its text; not-a-number for a text that starts with none, used as it is).
double literal(const rt::String& text) { return rt::parseFloat(text.view()); }

// The first child element of that name, or null.
rt::Ref<rt::Xml> firstNamed(const rt::Xml& x, const char* name) {
  for (pugi::xml_node c = x.node().child(name); c; c = c.next_sibling(name))
    if (c.type() == pugi::node_element) return x.wrap(c);
  return nullptr;
}

}  // namespace

// Gives null both for an absent name and for an object that is not a tweenable sprite, so callers
// need a single check.
rt::Ref<rt::Object> NPCEventHandler::tweenTarget(const rt::String& text) {
  if (text.isNull()) return nullptr;
  return rt::as<lerps::LerpSpriteBase>(getObject(text));
}

// Sets the values at once, in the order below, so a pixel position wins over one in tiles: x="3"
// with xPos="50" ends at 50, not 48. Alpha, darkness and rotation are plain numbers, while
// positions are expressions that may use the script's variables. A target that is not a sprite
// throws.
void NPCEventHandler::applyLerp(const rt::Ref<rt::Object>& object, const rt::Dynamic& element) {
  auto sprite = rt::as<lerps::LerpSpriteBase>(object);
  if (!sprite) rt::throwNullReference();
  rt::String t;
  if (!(t = attrText(element, "alpha")).isNull()) sprite->set_alpha(literal(t));
  if (!(t = attrText(element, "darkness")).isNull()) lerps::DarkenKeyframe::setDarkness(sprite, literal(t));
  if (!(t = attrText(element, "rotation")).isNull()) sprite->set_rotation(literal(t));
  if (!(t = attrText(element, "x")).isNull()) sprite->set_x(evalFloat(t, vars) * kTile);
  if (!(t = attrText(element, "y")).isNull()) sprite->set_y(evalFloat(t, vars) * kTile);
  if (!(t = attrText(element, "xPos")).isNull()) sprite->set_x(evalFloat(t, vars));
  if (!(t = attrText(element, "yPos")).isNull()) sprite->set_y(evalFloat(t, vars));
}

// Returns true when the element asked for no tween. The callback has then been handed to nobody,
// and a caller that waits for it has to go on by itself.
bool NPCEventHandler::handleLerp(const rt::Ref<rt::Object>& object, int32_t frames, const rt::Dynamic& element,
                                 const rt::Ref<rt::Function>& callback) {
  auto sprite = rt::as<lerps::LerpSpriteBase>(object);
  if (!sprite) rt::throwNullReference();
  // The callback goes to the first tween started; the later ones end with
  // it (one length for all) and carry none.
  rt::Ref<rt::Function> pending = callback;
  bool started = false;
  auto start = [&](const rt::Ref<lerps::Keyframe>& k) {
    // Handing the callback to every tween would call it once per tween and so continue the script
    // several times.
    sprite->lerp(k, frames, started ? nullptr : pending);
    started = true;
  };
  rt::String t;
  if (!(t = attrText(element, "alpha")).isNull()) start(rt::make<lerps::AlphaKeyframe>(literal(t)));
  if (!(t = attrText(element, "darkness")).isNull()) start(rt::make<lerps::DarkenKeyframe>(literal(t)));
  if (!(t = attrText(element, "rotation")).isNull()) start(rt::make<lerps::RotationKeyframe>(literal(t)));
  const rt::String dx = attrText(element, "deltaX"), dy = attrText(element, "deltaY");
  const rt::String ax = attrText(element, "x"), ay = attrText(element, "y");
  if (!dx.isNull() || !dy.isNull() || !ax.isNull() || !ay.isNull()) {
    // Both axes go into one keyframe, and an axis that is not named keeps its present value. An
    // absolute value replaces a delta on the same axis. From (32, 48), deltaX="2" with y="5" gives
    // 32 + 2 * 16 = 64 and 5 * 16 = 80.
    double px = sprite->get_x(), py = sprite->get_y();
    if (!dx.isNull()) px += evalFloat(dx, vars) * kTile;
    if (!dy.isNull()) py += evalFloat(dy, vars) * kTile;
    if (!ax.isNull()) px = evalFloat(ax, vars) * kTile;
    if (!ay.isNull()) py = evalFloat(ay, vars) * kTile;
    start(rt::make<FakePositionKeyframe>(px, py));
  }
  // The pixel positions are tweened as separate keyframes for x and y, not through the joint one
  // above.
  if (!(t = attrText(element, "xPos")).isNull()) start(rt::make<lerps::XKeyframe>(evalFloat(t, vars)));
  if (!(t = attrText(element, "yPos")).isNull()) start(rt::make<lerps::YKeyframe>(evalFloat(t, vars)));
  return !started;
}

void NPCEventHandler::lerpFromTo(const rt::Ref<rt::Object>& target, int32_t frames, const rt::Dynamic& from,
                                 const rt::Dynamic& to) {
  // When this leg ends, the leg back starts: the swing runs until its first
  // track is replaced or the sprite goes away.
  handleLerp(target, frames, to, lerpBackAndForth(target, frames, from, to));
}

// Returns true when the script has to wait for the tween and false when it goes straight on, which
// is also the answer for an unknown object.
bool NPCEventHandler::_cmdLerp(const rt::Xml& x) {
  rt::Ref<rt::Object> object = tweenTarget(attr(x, "object"));
  if (!object) return false;
  const int32_t frames = handler_detail::nearestFrames(handler_detail::framesOf(x));
  rt::Ref<rt::Xml> from = firstNamed(x, "from");
  rt::Ref<rt::Xml> to = firstNamed(x, "to");
  if (from && to) {
    // The sprite is put at the "from" values before the first leg, so the swing begins there and
    // not at its present state. A swing has no natural end, so the script never waits for it and
    // "modal" is not read. With only one of the two children, the element's own attributes are
    // used instead.
    applyLerp(object, rt::Dynamic(from));
    lerpFromTo(object, frames, rt::Dynamic(from), rt::Dynamic(to));
    return false;
  }
  rt::Ref<lerps::LerpSpriteBase> animate =
      has(x, "animate") ? rt::as<lerps::LerpSpriteBase>(tweenTarget(attr(x, "animate"))) : nullptr;
  const rt::String modal = attr(x, "modal");
  rt::Ref<orvexfl::transition::LerpModal> held;
  rt::Ref<rt::Function> callback;
  // Three cases: "false" leaves the callback empty and the script goes on at once; "unpaused"
  // waits for the tween without a LerpModal; any other value, an absent one included, waits and
  // holds a LerpModal until the tween ends.
  if (!(modal == rt::String("false"))) {
    if (modal == rt::String("unpaused")) {
      callback = handler_detail::nextOf(rt::Ref<NPCEventHandler>(this));
    } else {
      held = rt::make<orvexfl::transition::LerpModal>(rt::as<lerps::LerpSpriteBase>(object), nullptr, true, animate,
                                                      static_cast<bool>(rt::as<renderer::PlayerRenderer>(animate)),
                                                      false);
      callback = killModalThenContinue(rt::Dynamic(held));
    }
  }
  // The cast only serves to wrap the element in a reference; handleLerp reads its attributes and
  // changes nothing in it.
  const bool nothing = handleLerp(object, frames, rt::Dynamic(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x))), callback);
  if (!callback) return false;
  if (!nothing) return true;
  // Nothing to wait for: the hold ends at once and the script goes on.
  if (held) held->kill(nullptr);
  return false;
}

bool NPCEventHandler::_cmdPlay(const rt::Xml& x) { return playCommand(x, flagOn(x, "modal")); }

// Handles two kinds of target: one that runs animations by name and one that plays them itself.
// Any other object, or none, is skipped and the script goes on.
bool NPCEventHandler::playCommand(const rt::Xml& x, bool modalRun) {
  const rt::Dynamic value = evalAttr(x, "object", vars);
  rt::Ref<rt::Object> target = value.as<rt::Object>();
  world::RunAnimation* runner = target ? dynamic_cast<world::RunAnimation*>(target.get()) : nullptr;
  auto player_ = rt::as<tiles::render::PlayAnimation>(target);
  if (!runner && !player_) return false;
  const bool loop = flagOn(x, "loop");
  rt::Ref<rt::Function> callback = rt::bind(static_cast<EventHandler*>(this), &EventHandler::handleNext);
  rt::Ref<orvexfl::transition::PlayModal> modal;
  // A looping animation has no end to wait for, so it gets no modal whatever the flag says.
  if (!loop && modalRun) {
    rt::Ref<tiles::render::TileAnimationRenderer> watched =
        runner ? rt::as<tiles::render::TileAnimationRenderer>(runner->getSprite())
               : rt::Ref<tiles::render::TileAnimationRenderer>(player_);
    // A runner may have no sprite at the moment, and the modal cannot do without one to watch.
    if (!watched) rt::throwNullReference();
    modal = rt::make<orvexfl::transition::PlayModal>(watched, callback, flagNotFalse(x, "skippable"),
                                                     rt::as<lerps::LerpSpriteBase>(tweenTarget(attr(x, "animate"))),
                                                     flagOn(x, "animateLerpOnly"));
    // The function that continues the script has gone to the modal, and the animation's end is now
    // given the one that kills the modal. The order matters: the modal must receive the old
    // callback before the variable is replaced.
    callback = killModal(rt::Dynamic(modal));
  }
  const rt::String name = evalString(attr(x, "animation"), vars);
  if (runner) {
    runner->runAnimation(name, loop ? nullptr : callback);
  } else {
    // Offsets are plain numbers, not expressions, and are 0 when absent. They apply only to a
    // target that plays the animation itself; a runner does not get them.
    const double ox = has(x, "offsetX") ? rt::parseFloat(attr(x, "offsetX").view()) : 0;
    const double oy = has(x, "offsetY") ? rt::parseFloat(attr(x, "offsetY").view()) : 0;
    player_->setAnimation(name, ox, oy);
    player_->loop = loop;
    player_->onComplete = loop ? nullptr : ignoreArgumentThenCall(callback);
  }
  if (modal) {
    // Read only after the animation was started above, since before that the renderer would still
    // hold the previous one.
    if (auto shown = modal->get_renderer()) modal->animation = shown->animation;
  }
  // A single run makes the script wait even without a modal, as the callback continues it; a loop
  // lets it go on at once.
  return !loop;
}

rt::Ref<rt::Function> NPCEventHandler::lerpBackAndForth(const rt::Ref<rt::Object>& target, int32_t frames,
                                                        const rt::Dynamic& from, const rt::Dynamic& to) {
  // The values are kept by position: 0 handler, 1 target, 2 frames, 3 from, 4 to.
  return captured({rt::Dynamic(rt::Ref<NPCEventHandler>(this)), rt::Dynamic(target), rt::Dynamic(frames), from, to},
                  [](const rt::DynArray& c, rt::Args) {
                    auto self = c.get(0).as<NPCEventHandler>();
                    if (!self) rt::throwNullReference();
                    // Positions 4 and 3 are passed in swapped order, which turns the swing round.
                    // With alpha 0 in "from" and 1 in "to", the first leg tweens to 1, the next to
                    // 0, and so on. If a leg's element asks for no tween, its callback is never
                    // called and the swing stops there.
                    self->lerpFromTo(c.get(1).as<rt::Object>(), c.get(2).toInt(), c.get(4), c.get(3));
                    return rt::Dynamic();
                  });
}

}  // namespace mining::npc
