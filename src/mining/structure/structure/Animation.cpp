// What a structure's sprite plays and what follows it: named states resolved
// through the definition, play-once and looping plays, the idle cycle, plays
// that wait for power, the opening and closing pair, the lights that follow
// the animation (power, "ifAnim" conditions, sprites of linkAnim lights),
// the definition's overlays, the scripted transparency and the positional
// sounds.
//
// Power: a structure with powered="true" plays only while powered; a play
// asked for without power waits in powerAnim (the newest wins) while the idle
// cycle runs, and checkIdle starts it at the end of an idle turn once the
// power is back. Its loops replay one turn at a time, so each turn checks
// the power again.
//
// Operations that need an animation player do nothing for other sprites.

#include "mining/structure/Structure.hpp"

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Event.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

const rt::Atom Structure::ANIMATION_UPDATED("animationUpdated");

namespace {

using tiles::render::PlayAnimation;

const rt::String& kIdleState() {
  static const rt::String s("idle");
  return s;
}

const rt::String& kTrue() {
  static const rt::String s("true");
  return s;
}

// The completion that does nothing, so that a play without a callback ends
// on its last frame instead of looping.
const rt::Ref<rt::Function>& nothingFunction() {
  static const rt::Ref<rt::Function> fn = rt::nativeFunction([](rt::Args) {
    Structure::nothing();
    return rt::Dynamic();
  });
  return fn;
}

rt::Ref<rt::Object> localPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app ? app->player : nullptr;
}

bool endsWith(const rt::String& text, const std::string& suffix) {
  if (text.isNull()) return false;
  const std::string s = text.std();
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether a light's "ifAnim" condition holds for the shown animation.
bool holds(Structure& s, const rt::String& condition, const rt::String& current) {
  if (condition.isNull()) return false;
  const std::string text = condition.std();
  if (!text.empty() && text[0] == '!') return !holds(s, rt::String(text.substr(1)), current);
  if (text.size() >= 2 && text[0] == '*' && text[1] == '.') return endsWith(current, text.substr(1));
  rt::Ref<tiles::TileAnimation> wanted = tiles::TileAnimation::find(s.getAnim(condition, kIdleState()));
  rt::Ref<tiles::TileAnimation> shown = tiles::TileAnimation::find(current);
  return wanted && shown && wanted.get() == shown.get();
}

void joinArea(const rt::Ref<world::Light>& light, const rt::Ref<world::Area>& area) {
  if (light && area) light->addToArea(area);
}

void leaveArea(const rt::Ref<world::Light>& light, const rt::Ref<world::Area>& area) {
  if (light && area && light->get_area().get() == area.get()) light->removeFromArea(area);
}

void traceScriptError(const rt::String& script) {
  orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String("Script Error: ") +
                                                        rt::currentExceptionValue().toString() + rt::String("\n") +
                                                        orvex::common::Lang::escape(script)));
}

}  // namespace

// ---- states and plays ----

rt::String Structure::getAnim(const rt::String& state, const rt::String& fallback) {
  if (!info) return state;
  return info->getAnim(state, fallback, animation);
}

void Structure::playAnimation(const rt::String& state, const rt::Ref<rt::Function>& onComplete) {
  rt::Ref<platform::display::DisplayObject> sprite = getRenderer();
  if (!rt::as<PlayAnimation>(sprite)) return;
  _playAnimation(sprite, getAnim(state, kIdleState()), onComplete ? onComplete : nothingFunction());
}

void Structure::loopAnimation(const rt::String& state) {
  rt::Ref<platform::display::DisplayObject> sprite = getRenderer();
  if (!rt::as<PlayAnimation>(sprite)) return;
  if (state == kIdleState()) {
    playIdle(sprite);
    powerAnim = rt::String();
    powerAnimComplete = nullptr;
    return;
  }
  _playAnimation(sprite, getAnim(state, kIdleState()), nullptr);
}

void Structure::runAnimation(const rt::String& state, const rt::Ref<rt::Function>& onComplete) {
  if (onComplete) playAnimation(state, npc::NPCEventHandler::ignoreArgumentThenCall(onComplete));
  else loopAnimation(state);
}

void Structure::_playAnimation(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& full,
                               const rt::Ref<rt::Function>& onComplete) {
  if (!usePower || isPowered()) {
    doPlay(sprite, full, onComplete);
    return;
  }
  powerAnim = full;
  powerAnimComplete = onComplete;
  playIdle(sprite);
}

void Structure::doPlay(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& full,
                       const rt::Ref<rt::Function>& onComplete) {
  auto player = rt::as<PlayAnimation>(sprite);
  if (!player) return;
  rt::Ref<rt::Function> done = onComplete;
  if (usePower && !done) {
    // A powered loop replays turn by turn, each turn asking for power.
    rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
    done = rt::nativeFunction([self, full](rt::Args a) {
      if (rt::Ref<Structure> s = self.lock()) s->loopPlay(full, rt::arg(a, 0).as<platform::display::DisplayObject>());
      return rt::Dynamic();
    });
  }
  // The animation shown already and played out starts over, so that a
  // play-once of it is seen instead of ending at once.
  if (player->animation == full && !player->loop && player->frame >= player->getMaxFrame()) player->setFrame(0, true);
  player->setAnimation(full);
  player->loop = !done;
  player->onComplete = done;
  animationUpdated(sprite);
}

void Structure::loopPlay(const rt::String& full, const rt::Ref<platform::display::DisplayObject>& sprite) {
  auto player = rt::as<PlayAnimation>(sprite);
  if (!player) return;
  player->setFrame(0, true);
  if (isPowered()) {
    doPlay(sprite, full, nullptr);
    return;
  }
  powerAnim = full;
  powerAnimComplete = nullptr;
  playIdle(sprite);
}

void Structure::playIdle(const rt::Ref<platform::display::DisplayObject>& sprite) {
  auto player = rt::as<PlayAnimation>(sprite);
  if (!player) return;
  player->setFrame(0, true);
  player->setAnimation(getIdle());
  player->loop = false;
  player->onComplete = rt::self(this, &Structure::checkIdle);
  animationUpdated(sprite);
}

void Structure::openClose() {
  static const rt::String kOpening("opening"), kClosing("closing");
  if (!info || !tiles::TileAnimation::find(info->getAnim(kOpening, kOpening, animation))) return;
  rt::Ref<platform::display::DisplayObject> sprite = getRenderer();
  auto player = rt::as<PlayAnimation>(sprite);
  if (!player) return;
  const rt::String full = getAnim(kOpening, kIdleState());
  if (player->animation == full) return;
  player->setAnimation(full);
  player->loop = false;
  rt::WeakRef<Structure> self(rt::Ref<Structure>(this));
  player->onComplete = rt::nativeFunction([self](rt::Args) {
    if (rt::Ref<Structure> s = self.lock()) s->playAnimation(kClosing);
    return rt::Dynamic();
  });
  animationUpdated(sprite);
}

// ---- what follows the animation ----

void Structure::animationUpdated(const rt::Ref<platform::display::DisplayObject>& sprite) {
  auto player = rt::as<PlayAnimation>(sprite);
  const rt::String current = player ? player->animation : rt::String();
  rt::Ref<world::Area> a = rt::as<world::Area>(area.lock());

  // The lights of a powered structure shine only with power.
  if (usePower && a && lights) {
    const bool powered = isPowered();
    for (const rt::Ref<world::Light>& l : lights->items()) {
      if (powered) joinArea(l, a);
      else leaveArea(l, a);
    }
  }

  // Conditional lights: on while their condition holds for this animation.
  static const rt::String kIfAnim("ifAnim");
  if (check_lights) {
    for (const rt::Ref<world::Light>& l : check_lights->items()) {
      if (!l || !l->info) continue;
      if (!lights) lights = rt::make<rt::Array<rt::Ref<world::Light>>>();
      const bool active = lights->indexOf(l) >= 0;
      const bool on = holds(*this, l->info->attr(kIfAnim), current);
      if (on == active) continue;
      if (on) {
        lights->push(l);
        joinArea(l, a);
      } else {
        lights->remove(l);
        leaveArea(l, a);
      }
    }
  }

  // Linked lights show the animation's ".light" twin (else the animation
  // itself) at the same frame.
  if (link_lights && player) {
    const rt::String lit = current + ".light";
    const rt::String name = tiles::TileAnimation::find(lit) ? lit : current;
    for (const rt::Ref<world::Light>& l : link_lights->items()) {
      auto holder = l ? rt::as<platform::display::DisplayObjectContainer>(l->renderer) : nullptr;
      if (!holder || holder->get_numChildren() == 0) continue;
      // A light sprite drawn some other way has nothing to follow.
      auto child = rt::as<PlayAnimation>(holder->getChildAt(0));
      if (!child) continue;
      child->setAnimation(name);
      child->loop = player->loop;
      child->onComplete = nullptr;
      child->setFrame(player->frame, player->loop);
    }
  }

  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(ANIMATION_UPDATED, rt::Dynamic(current)));
}

// ---- overlays ----

namespace {

bool hasOverlayElements(const rt::Ref<orvexfl::IXml>& element) {
  static const rt::String kTile("tile");
  if (!element) return false;
  const rt::Dynamic it = element->elementsNamed(kTile);
  return !it.isNull() && orvex::common::iteratorHasNext(it);
}

}  // namespace

void Structure::addOverlay(const rt::Ref<platform::display::DisplayObject>& sprite, bool keep) {
  if (!info) return;
  // Without overlay elements the variables are only bound here: while the
  // map was never made that waits (see VarsStep). Without a local player
  // the overlays' clean-up of the map runs as before.
  const rt::Ref<rt::Object> player = localPlayer();
  rt::Ref<rt::DynStringMap> v;
  if (!player || vars || hasOverlayElements(info->xml) || !putOffVars(VarsStep(player))) v = getVars(player);
  tileMap = _addOverlay(info->xml, rt::Ref<rt::Object>(this), area.lock(), tileMap, sprite, keep, v);
}

rt::Ref<rt::DynStringMap> Structure::_addOverlay(const rt::Ref<orvexfl::IXml>& element,
                                                 const rt::Ref<rt::Object>& owner, const rt::Ref<rt::Object>& a,
                                                 rt::Ref<rt::DynStringMap> map,
                                                 const rt::Ref<platform::display::DisplayObject>& sprite, bool keep,
                                                 rt::Ref<rt::DynStringMap> v) {
  static const rt::String kPlayer("player"), kThis("this"), kIf("if"), kName("name"), kId("id"), kTop("top"),
      kBehind("behind"), kTile("tile");
  if (!element || !sprite) return map;
  bool clearPlayer = false;
  if (v && !v->exists(kPlayer)) {
    npc::NPCEventHandler::setPlayerVariables(v, localPlayer());
    clearPlayer = true;
  }
  auto container = rt::as<platform::display::DisplayObjectContainer>(sprite);
  const rt::Dynamic it = element->elementsNamed(kTile);
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    if (owner) {
      if (!v) {
        if (auto s = rt::as<Structure>(owner)) {
          v = s->getVars(localPlayer());
        } else {
          v = orvexfl::events::EventHandler::createVariables();
          npc::NPCEventHandler::setPlayerVariables(v, localPlayer());
          v->set(kThis, rt::Dynamic(owner));
        }
      }
      if (e->exists(kIf)) {
        rt::Dynamic shown;
        try {
          shown = orvexfl::events::EventHandler::_execute(e->get(kIf), v);
        } catch (const rt::LimitExceeded&) {
          throw;
        } catch (...) {
          continue;  // a failing condition hides the overlay, silently
        }
        if (!(shown.isBool() && shown.toBool())) continue;
      }
    }
    rt::Ref<platform::display::DisplayObject> overlay = npc::NPCEventHandler::addTile(nullptr, e, v);
    if (!overlay) continue;
    if (keep && (e->exists(kName) || e->exists(kId))) {
      if (!map) map = rt::make<rt::DynStringMap>();
      map->set(e->exists(kName) ? e->get(kName) : e->get(kId), rt::Dynamic(overlay));
    }
    const bool behind = e->get(kBehind) == kTrue();
    if (e->get(kTop) == kTrue() && a) {
      // Drawn over the objects, in area pixels, while the sprite is shown.
      overlay->set_x(sprite->get_x() + overlay->get_x() * sprite->get_scaleX());
      overlay->set_y(sprite->get_y() + overlay->get_y());
      overlay->set_scaleX(sprite->get_scaleX());
      rt::WeakRef<rt::Object> where(a);
      // The sprite's listeners keep the overlay for the sprite's life; the
      // overlay holds nothing back.
      auto show = [where, overlay, behind] { add_top(where.lock(), overlay, behind); };
      sprite->addEventListener(rt::Event::ADDED_TO_STAGE, rt::nativeFunction([show](rt::Args) {
                                 show();
                                 return rt::Dynamic();
                               }));
      sprite->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::nativeFunction([overlay](rt::Args) {
                                 remove_top(overlay);
                                 return rt::Dynamic();
                               }));
      if (sprite->stageRaw()) show();
      continue;
    }
    if (!container) continue;
    if (behind) {
      container->addChildAt(overlay, 0);
      if (auto still = rt::as<tiles::render::TileAnimationRenderer>(sprite)) ++still->startAnimIndex;
    } else {
      container->addChild(overlay);
    }
  }
  if (rt::as<lerps::LerpSpriteBase>(sprite)) npc::NPCEventHandler::handleAnimations(sprite, element);
  if (clearPlayer) npc::NPCEventHandler::clearPlayerVariables(v);
  return map;
}

// ---- transparency ----

void Structure::updateAlpha() {
  if (!renderer || !info) return;
  _updateAlpha(rt::Ref<rt::Object>(this), renderer, info->xml, getVars(localPlayer()));
}

void Structure::_updateAlpha(const rt::Ref<rt::Object>&, const rt::Ref<platform::display::DisplayObject>& sprite,
                             const rt::Ref<orvexfl::IXml>& element, const rt::Ref<rt::DynStringMap>& v) {
  static const rt::String kAlpha("alpha");
  if (!sprite || !element) return;
  const rt::String script = element->get(kAlpha);
  double alpha = 0;
  try {
    const rt::Dynamic value = orvexfl::events::EventHandler::_execute(script, v);
    alpha = value.isNull() ? 0 : value.toFloat();
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (...) {
    traceScriptError(script);
    alpha = 0;
  }
  sprite->set_alpha(alpha);
}

// ---- sounds ----

void Structure::playSFX(const rt::String& name, bool loops) {
  stopSFX();
  if (!renderer || !info) return;
  auto centre = rt::make<platform::geom::Point>(info->width * 0.5, info->height * 0.5);
  sound = renderer::SoundSink::playLoc(name, renderer, loops, centre, true);
}

void Structure::playOnce(const rt::String& name, bool removeWithSprite) {
  if (!renderer || !info) return;
  auto centre = rt::make<platform::geom::Point>(info->width * 0.5, info->height * 0.5);
  renderer::SoundSink::playLoc(name, renderer, false, centre, removeWithSprite);
}

void Structure::stopSFX() {
  if (sound.isNull()) return;
  const rt::Dynamic playing = sound;
  sound = rt::Dynamic();
  renderer::SoundSink::stop(playing);
}

}  // namespace mining::structure
