// The scene, show, shake, wait, sound and window commands of the game's
// event scripts. None of them asks the action guard: they present or pace
// on every machine whose script reaches them.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/ShakeKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "orvexfl/transition/Wait.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

// The return value tells the script loop whether to stop here: true holds the script until
// something continues it, false lets the next element run. An id that finds no scene returns false
// before the element's children run.
bool NPCEventHandler::_cmdScene(const rt::Xml& x) {
  rt::Ref<effects::Scene> scene = effects::Scene::get(command_b::attr(x, "id"));
  if (!scene) return false;
  // The children run before the scene is shown, so what they change is already in place when it
  // starts.
  run(x);
  const bool showToAll = command_b::flag(x, "showToAll");
  const rt::String show = command_b::attr(x, "show");
  const rt::Dynamic element(x.wrap(x.node()));
  // The element's time is read only for a dissolve; without that flag the scene gets 0 frames.
  const int32_t frames = command_b::flag(x, "dissolve") ? command_b::nearestFrames(parseFrames(element)) : 0;
  auto view = rt::make<orvexfl::XmlPath>(x.wrap(x.node()), nodePath());
  rt::Ref<NPCEventHandler> self(this);
  // The handler and the element view travel in the captured list, so both are still there when the
  // scene ends. The first argument of the end call is passed on to completeScene.
  auto ended = captured({rt::Dynamic(self), rt::Dynamic(view)}, [](const rt::DynArray& c, rt::Args a) {
    auto h = c.get(0).as<NPCEventHandler>();
    if (!h) rt::throwNullReference();
    h->completeScene(c.get(1).as<orvexfl::IXml>(), rt::arg(a, 0));
    return rt::Dynamic();
  });
  scene->show(show, player, ended, frames, showToAll);
  if (showToAll) {
    // The other players are shown the same scene with the same text.
    auto p = rt::as<Player>(player);
    if (p && p->state)
      p->state->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(
          rt::Atom(effects::Scene::SHOW),
          rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(scene), rt::Dynamic(show)))));
  }
  return true;
}

// Shakes a sprite about the place it stands in and puts it back there afterwards. With no
// attributes for the offsets it moves by dx 1 and dy 0, so sideways only.
bool NPCEventHandler::_cmdShake(const rt::Xml& x) {
  const int32_t dx = command_b::intAttr(x, "dx", 1);
  const int32_t dy = command_b::intAttr(x, "dy", 0);
  const bool modal = command_b::onUnlessFalse(x, "modal");
  // "object" wins; "layer" is looked up only when the first finds nothing.
  rt::Ref<platform::display::DisplayObject> found = getObject(command_b::attr(x, "object"));
  if (!found) found = getLayer(command_b::attr(x, "layer"));
  // Only a keyframe-animated sprite can be shaken.
  auto target = rt::as<lerps::LerpSpriteBase>(found);
  if (!target) return false;
  // The resting place is read before the shake starts, because the sprite's own position moves
  // during it.
  const double sx = target->get_x(), sy = target->get_y();
  rt::Ref<orvexfl::transition::Modal> hold;
  // Created before the end callback, which captures it. Without "modal" it stays null and the
  // callback only restores the position.
  if (modal) hold = rt::make<orvexfl::transition::Modal>(target, handler_detail::nextOf(rt::Ref<NPCEventHandler>(this)), true);
  auto ended = captured({rt::Dynamic(target), rt::Dynamic(hold)}, [sx, sy](const rt::DynArray& c, rt::Args) {
    if (auto t = c.get(0).as<lerps::LerpSpriteBase>()) {
      t->set_x(sx);
      t->set_y(sy);
    }
    if (auto m = c.get(1).as<orvexfl::transition::Modal>()) m->kill(nullptr);
    return rt::Dynamic();
  });
  const int32_t count = command_b::intAttr(x, "count", 0);
  const int32_t frames = command_b::nearestFrames(parseFrames(rt::Dynamic(x.wrap(x.node()))));
  target->lerp(rt::make<lerps::ShakeKeyframe>(count, dx, dy, sx, sy), frames, ended);
  // The script is held exactly when a Modal was made to continue it.
  return modal;
}

bool NPCEventHandler::_cmdShow(const rt::Xml& x) {
  rt::Ref<lerps::LerpSpriteBase> card = createShow(x);
  if (!card) return false;
  const rt::String id = command_b::attr(x, "id");
  // Under this name later elements can reach the card: a shake whose "object" evaluates to it gets
  // the sprite through getObject.
  if (!id.isNull()) vars->set(id, rt::Dynamic(card));
  if (auto box = Main::getContainer()) box->addDisplay(card, 3);
  // A scale that is no number would leave the card undrawable: it counts as 1.
  if (x.exists(rt::String("scale"))) {
    const double scale = command_b::realAttr(x, "scale", 1);
    card->set_scaleY(std::isnan(scale) ? 1 : scale);
    card->set_scaleX(std::isnan(scale) ? 1 : scale);
  }
  const double frames = parseFrames(rt::Dynamic(x.wrap(x.node())));
  // A time that is not a number fails this test too, so the card then appears at once without a
  // fade.
  if (frames > 0) {
    card->set_alpha(0);
    card->lerp(rt::make<lerps::AlphaKeyframe>(), command_b::nearestFrames(frames));
  }
  // Without "modal" the script goes straight on, and no removal of the card is arranged here.
  if (!command_b::flag(x, "modal")) return false;
  rt::make<orvexfl::transition::Modal>(card, removeThenContinue(rt::Dynamic(card)), true);
  return true;
}

// Plays at an object, else at a structure, else with no place at all. It returns false on every
// path, so a sound never holds the script.
bool NPCEventHandler::_cmdSound(const rt::Xml& x) {
  rt::String name = command_b::attr(x, "id");
  if (name.isNull() && x.exists(rt::String("eval")))
    name = command_b::evaluated(command_b::attr(x, "eval"), vars).toString();
  if (name.isNull()) return false;
  const bool stopOnRemove = command_b::flag(x, "stopOnRemove");
  auto object = command_b::evaluated(command_b::attr(x, "object"), vars).as<world::Object>();
  if (!object) {
    auto structure = command_b::evaluated(command_b::attr(x, "structure"), vars).as<structure::Structure>();
    if (!structure) {
      renderer::SoundSink::playSound(name);
    } else {
      structure->playOnce(name, stopOnRemove);
    }
    return false;
  }
  rt::Ref<world::ObjectInfo> info = object->info;
  // An object without info keeps the name as written, even when "resolve" is set.
  if (command_b::flag(x, "resolve") && info)
    name = orvexfl::adv::sound::Sound::resolve(rt::as<orvexfl::adv::sound::Sound::RoleMap>(info->sounds),
                                               rt::Dynamic(info->xml), name);
  orvexfl::adv::sound::Sound::playLoc(name, object->getRenderer(), nullptr, false, object->getSoundScale(),
                                      stopOnRemove);
  return false;
}

bool NPCEventHandler::_cmdWait(const rt::Xml& x) {
  const int32_t frames = command_b::nearestFrames(parseFrames(rt::Dynamic(x.wrap(x.node()))));
  // A negative time is no wait: the script goes on at once and "onBegin" is skipped. A time of 0
  // still passes through the wait below.
  if (frames < 0) return false;
  rt::Ref<NPCEventHandler> self(this);
  if (command_b::onUnlessFalse(x, "modal")) {
    rt::make<orvexfl::transition::Wait>(frames, handler_detail::nextOf(self), getOperate(x));
  } else {
    // The script goes on only for the player that is local now, and only
    // while that player still stands in an area.
    rt::Ref<rt::Object> who = Main::getLocalPlayer();
    Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(
        captured({rt::Dynamic(self), rt::Dynamic(who)},
                 [](const rt::DynArray& c, rt::Args) {
                   auto h = c.get(0).as<NPCEventHandler>();
                   if (!h) rt::throwNullReference();
                   h->checkContinue(c.get(1).as<rt::Object>());
                   return rt::Dynamic();
                 }),
        frames, false));
  }
  // Runs once the wait has been set up, and only for the first "onBegin" child; further ones are
  // ignored.
  for (const pugi::xml_node& child : x.node().children("onBegin")) {
    run(*x.wrap(child));
    break;
  }
  // Both forms hold the script here; "modal" only chooses which kind of wait continues it.
  return true;
}

// Whether the script is held is decided by showWindow.
bool NPCEventHandler::_cmdWindow(const rt::Xml& x) { return showWindow(x); }

}  // namespace mining::npc
