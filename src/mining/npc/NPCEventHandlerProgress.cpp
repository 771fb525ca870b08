// The progress, equipment, trigger and script commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

// The element is handed to notAvailable and its result becomes the command's result, so these
// members keep no state of their own and change no progress, equipment or area here; the signature
// is the one the dispatcher's Branch type expects.
bool NPCEventHandler::_cmdAchievement(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdAppendArea(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdComplete(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdDisplayAction(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdEquip(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdEvent(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
