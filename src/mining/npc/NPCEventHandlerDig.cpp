// The dig command and its transition of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdDig(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
