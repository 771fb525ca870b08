// The deferred call, event-kill and menu commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdInvokeLater(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdKillEvents(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdMenu(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
