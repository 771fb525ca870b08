// The save, score, time, unequip and title commands of the game's event
// scripts: they act on the game as a whole rather than on the area. Only
// "save" and "setTime" ask the action guard.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

bool NPCEventHandler::_cmdSave(const rt::Xml& x) {
  if (!canAct()) return false;
  if (command_b::flag(x, "toNight"))
    toNight();
  else if (command_b::flag(x, "sleep"))
    sleep();
  if (command_b::flag(x, "fakeDismount")) {
    // Off the vehicle without the camera and teleport effects of a real
    // dismount.
    auto p = rt::as<Player>(player);
    if (p && p->vehicle) p->vehicle->fakeDismount();
  }
  Main::save(rt::Dynamic(player));
  return false;
}

bool NPCEventHandler::_cmdScore(const rt::Xml& x) {
  rt::String name;
  if (x.exists(rt::String("eval"))) {
    const rt::Dynamic v = command_b::evaluated(command_b::attr(x, "eval"), vars);
    if (!v.isNull()) name = v.toString();
  } else {
    name = command_b::attr(x, "id");
  }
  const int32_t value = evalInt(command_b::attr(x, "value"), vars);
  if (auto keeper = orvexfl::achievement::Achievements::instance) keeper->submitScore(name, value);
  return false;
}

bool NPCEventHandler::_cmdSetTime(const rt::Xml& x) {
  if (!canAct()) return false;
  if (command_b::flag(x, "toNight")) {
    toNight();
    return false;
  }
  if (command_b::flag(x, "sleep")) {
    sleep();
    return false;
  }
  const rt::Dynamic v = command_b::evaluated(command_b::attr(x, "value"), vars);
  if (!v.isInt() && !v.isFloat()) return false;
  const double frames = parseFrames(rt::Dynamic(x.wrap(x.node())));
  const bool forwards = command_b::onUnlessFalse(x, "forwards");
  rt::Ref<rt::Function> done;
  if (x.firstChild()) {
    // The element's children wait for the clock; the script does not.
    rt::Ref<NPCEventHandler> self(this);
    done = captured({rt::Dynamic(self), rt::Dynamic(x.wrap(x.node()))}, [](const rt::DynArray& c, rt::Args) {
      auto h = c.get(0).as<NPCEventHandler>();
      auto e = c.get(1).as<rt::Xml>();
      if (!h || !e) rt::throwNullReference();
      h->run(*e);
      return rt::Dynamic();
    });
  }
  Main::_setGameTime(v.toFloat(), std::isnan(frames) ? 0 : frames, forwards, done);
  return false;
}

bool NPCEventHandler::_cmdTitle(const rt::Xml&) {
  // Ends the game this handler belongs to: nothing resumes it.
  Main::titleScreen();
  return true;
}

bool NPCEventHandler::_cmdUnequip(const rt::Xml& x) {
  auto p = rt::as<Player>(player);
  if (!p || !p->equipment) rt::throwNullReference();
  p->equipment->unequip(command_b::attr(x, "slot"), rt::Dynamic(p), !command_b::flag(x, "destroyItem"));
  return false;
}

}  // namespace mining::npc
