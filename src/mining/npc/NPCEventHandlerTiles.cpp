// The tile and structure commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdSetTile(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdSpreadTiles(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdStructure(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdTile(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdTiles(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
