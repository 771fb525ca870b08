// The deferred call, event-kill and menu commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using handler_detail::captured;

bool NPCEventHandler::_cmdInvokeLater(const rt::Xml& x) {
  // What the later run sees is the variables as they are now: a copy, so
  // neither side sees the other's later changes.
  auto copy = rt::make<rt::DynStringMap>();
  orvexfl::adv::ModHandler::copyVars(vars, copy);
  auto section = rt::make<orvexfl::XmlPath>(x.wrap(x.node()), nodePath());
  rt::Ref<rt::Object> who = Main::getLocalPlayer();
  rt::Ref<NPCEventHandler> self(this);
  auto call = captured({rt::Dynamic(self), rt::Dynamic(section), rt::Dynamic(who), rt::Dynamic(copy)},
                       [](const rt::DynArray& c, rt::Args) {
                         auto h = c.get(0).as<NPCEventHandler>();
                         if (!h) rt::throwNullReference();
                         h->invoke(c.get(1).as<orvexfl::IXml>(), c.get(2).as<rt::Object>(),
                                   c.get(3).as<rt::DynStringMap>());
                         return rt::Dynamic();
                       });
  // A duration that is no number waits no time rather than forever.
  const double frames = parseFrames(rt::Dynamic(x.wrap(x.node())));
  const double delay = std::isnan(frames) ? 0 : frames;
  const bool paused = x.get(rt::String("paused")) == rt::String("true");
  Main::addInvokeLater(rt::make<orvexfl::InvokeLater>(call, delay, paused));
  return false;
}

bool NPCEventHandler::_cmdKillEvents(const rt::Xml&) {
  killEvents();
  return false;
}

// A menu whose options all fail their conditions offers nothing to wait
// for, so the script goes on instead of stopping for good.
bool NPCEventHandler::_cmdMenu(const rt::Xml& x) { return handleChoice(x); }

}  // namespace mining::npc
