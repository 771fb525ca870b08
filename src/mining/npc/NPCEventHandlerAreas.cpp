// The area removal, return, teleport and area-load commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdRemoveObjects(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdRemoveStructures(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdReturn(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdRunAreaLoad(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdTeleport(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
