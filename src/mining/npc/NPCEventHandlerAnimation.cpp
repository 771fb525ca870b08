// The animation commands (lerp and play) of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdLerp(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdPlay(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
