// The weather command of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdWeather(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
