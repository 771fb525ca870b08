/*
 * Runs a short script of XML elements that adds, fades and plays sprites under one root sprite.
 * Construction only prepares the script; the root's arrival on the stage calls init, which starts
 * it. handleNode then takes one element at a time and returns true to halt the run or false to go
 * on. A waiting command first hands next() to a keyframe track or a player, and that callback
 * resumes the script through handleNext. Commands find each other's sprites through the shared
 * variable map.
 */
#include "mining/renderer/Animation.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSprite.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/MyPlayAnimation.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

using _Animation::MyPlayAnimation;

namespace {

rt::String attr(const rt::Xml& x, const char* name) { return x.get(rt::String(name)); }
bool has(const rt::Xml& x, const char* name) { return x.exists(rt::String(name)); }

void logSkip(const rt::String& what) { RT_TRACE(rt::Dynamic(rt::String("Animation: ") + what)); }

}  // namespace

Animation::Animation(const rt::String& file, const rt::Ref<rt::Xml>& xml, const rt::Dynamic& thisObject,
                     bool runPaused, const rt::Ref<rt::DynStringMap>& vars)
    : EventHandler(xml ? rt::Dynamic(rt::make<orvexfl::ENode>(rt::Dynamic(xml->elements()), file)) : rt::Dynamic(),
                   nullptr, vars),
      runPaused(runPaused) {
  // Set before the script can start, so even a script that ends at once takes its sprite off the
  // display.
  onComplete = rt::self(this, &Animation::remove);
  if (runPaused) {
    sprite = rt::make<lerps::LerpSprite>();
  } else {
    sprite = rt::make<lerps::LerpSpriteFL>();
  }
  // The parameter `vars` hides the member of the same name and may be null; the member is the map
  // the base class keeps, so the script's "this" goes there.
  if (!thisObject.isNull()) this->vars->set(rt::String("this"), thisObject);
  sprite->addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(this, &Animation::init));
}

void Animation::init(const rt::Ref<rt::Event>&) {
  // start() can run the script to its end and take the sprite off the display, so a reference is
  // held until init returns.
  rt::Ref<Animation> keep(this);
  // One run per animation: the listener goes with the first arrival (which
  // also lets the sprite and this animation go independently afterwards).
  if (sprite) sprite->removeEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(this, &Animation::init));
  if (started_) return;
  // Set before start(), so an arrival event raised while the script runs finds the flag and does
  // not start it again.
  started_ = true;
  start();
}

void Animation::remove() {
  if (sprite) orvexfl::OrvexFL::remove(sprite);
}

rt::Ref<rt::Function> Animation::next() {
  // A traced capture: the continuation sits on `sprite`'s track (or a
  // player's), and this animation holds `sprite`, so a show dropped while it
  // waits (say, the world stays paused) is a cycle the collector frees.
  return rt::make<rt::CapturedFunction>(std::initializer_list<rt::Dynamic>{rt::Dynamic(rt::Ref<Animation>(this))},
                                        [](const rt::DynArray& c, rt::Args) {
                                          if (auto self = c.get(0).as<Animation>()) self->handleNext();
                                          return rt::Dynamic();
                                        });
}

// A variable of the wrong kind is returned as it is and does not fall back to `sprite`; the
// caller's cast then gives null and the command is logged and skipped.
rt::Dynamic Animation::targetOf(const rt::String& id) {
  if (!id.isNull() && vars) {
    rt::Dynamic v = vars->get(id);
    if (!v.isNull()) return v;
  }
  return rt::Dynamic(sprite);
}

int32_t Animation::framesOf(const rt::Xml& x) {
  const double f = npc::NPCEventHandler::parseFrames(rt::Dynamic(x.wrap(x.node())));
  // Halves round up: 2.5 frames become 3, and 0.4 becomes 0, which the callers treat as nothing to
  // wait for. A NaN or infinite duration also gives 0.
  return std::isfinite(f) ? rt::floatToInt(std::floor(f + 0.5)) : 0;
}

void Animation::setSpriteParams(const rt::Ref<platform::display::DisplayObject>& target, const rt::Xml& node) {
  if (target && has(node, "alpha")) target->set_alpha(rt::parseFloat(attr(node, "alpha").view()));
}

rt::Ref<MyPlayAnimation> Animation::makeAnim(const rt::Xml& node) {
  // "tile" is evaluated against the variables, while "id" is taken literally. Without either name
  // the player is made with a null tile, and a later "play" on it is skipped.
  rt::String name = has(node, "tile") ? npc::NPCEventHandler::evalString(attr(node, "tile"), vars) : attr(node, "id");
  rt::Ref<tiles::Tile> tile = name.isNull() ? nullptr : tiles::Tile::get(name);
  const double ox = has(node, "offsetX") ? rt::parseFloat(attr(node, "offsetX").view()) : 0;
  const double oy = has(node, "offsetY") ? rt::parseFloat(attr(node, "offsetY").view()) : 0;
  rt::String animation =
      has(node, "animation") ? npc::NPCEventHandler::evalString(attr(node, "animation"), vars) : rt::String("single");
  const double fps = has(node, "fps") ? rt::parseFloat(attr(node, "fps").view()) : 15;
  auto a = rt::make<MyPlayAnimation>(tile, animation, fps, runPaused, ox, oy);
  if (has(node, "x")) a->set_x(rt::parseInt(attr(node, "x").view()).value_or(0));
  if (has(node, "y")) a->set_y(rt::parseInt(attr(node, "y").view()).value_or(0));
  setSpriteParams(a, node);
  return a;
}

bool Animation::handleNode(const rt::Xml& x) {
  rt::Ref<Animation> keep(this);
  // No continuation is handed out on this path, so returning true leaves nothing that would resume
  // the script.
  if (!sprite || !sprite->get_stage()) return true;
  const bool modal = attr(x, "modal") == rt::String("true");
  const rt::String id = attr(x, "id");
  const std::string_view name = x.node().name();
  if (name == "add") {
    rt::Ref<MyPlayAnimation> a = makeAnim(x);
    if (!id.isNull()) vars->set(id, rt::Dynamic(a));
    sprite->addChild(a);
    return false;
  }
  if (name == "lerp") {
    const int32_t frames = framesOf(x);
    // An element without "alpha" is skipped even when it is modal, so the script goes straight on.
    if (frames <= 0 || !has(x, "alpha")) return false;
    auto target = targetOf(id).as<lerps::LerpSpriteBase>();
    if (!target) {
      logSkip(rt::String("nothing to fade: ") + id);
      return false;
    }
    // The continuation is passed exactly when true is returned. A continuation without the halt
    // would advance the script twice, and a halt without it would never end.
    target->lerp(rt::make<lerps::AlphaKeyframe>(rt::parseFloat(attr(x, "alpha").view())), frames,
                 modal ? next() : nullptr);
    return modal;
  }
  if (name == "play") {
    auto anim = id.isNull() || !vars ? nullptr : vars->get(id).as<MyPlayAnimation>();
    if (!anim) {
      logSkip(rt::String("no animation player: ") + id);
      return false;
    }
    const rt::String animName =
        has(x, "animation") ? npc::NPCEventHandler::evalString(attr(x, "animation"), vars) : rt::String();
    if (animName.isNull() || !anim->tile || !tiles::TileAnimation::find(animName)) {
      logSkip(rt::String("cannot play ") + animName + " on " + id);
      return false;
    }
    if (modal) {
      // A modal play does not loop, whatever "loop" says, because a looping animation would have
      // no end to resume from.
      anim->play(animName, false, next());
      return true;
    }
    anim->play(animName, attr(x, "loop") == rt::String("true"), nullptr);
    return false;
  }
  if (name == "sprite") {
    auto target = targetOf(id).as<platform::display::DisplayObject>();
    if (!target) {
      logSkip(rt::String("no sprite: ") + id);
      return false;
    }
    setSpriteParams(target, x);
    return false;
  }
  if (name == "wait") {
    const int32_t frames = framesOf(x);
    if (frames <= 0) return false;
    // The fade goes to the alpha the sprite already has, so nothing visible changes; the track
    // serves as a timer whose completion resumes the script.
    sprite->lerp(rt::make<lerps::AlphaKeyframe>(sprite->get_alpha()), frames, next());
    return true;
  }
  return EventHandler::handleNode(x);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::Animation, "com.tamsinvoll.mining.renderer.Animation", orvexfl::events::EventHandler)
void mining::renderer::Animation::__reflect(rt::ClassBuilder<Animation>& b) {
  using A = Animation;
  b.ctor<rt::String, rt::Ref<rt::Xml>, rt::Dynamic, bool, rt::Ref<rt::DynStringMap>>()
      .field("sprite", &A::sprite)
      .field("runPaused", &A::runPaused)
      .method("init", &A::init)
      .method("remove", &A::remove);  // handleNode: the base's binding calls the override
}
