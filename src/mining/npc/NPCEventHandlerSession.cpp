// The save, score, time, unequip and title commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdSave(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdScore(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdSetTime(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdTitle(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdUnequip(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
