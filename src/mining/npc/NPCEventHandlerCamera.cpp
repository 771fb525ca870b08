// The camera, music, radar and locator commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdLocate(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdMusic(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdPan(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdRadar(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
