// The presentation commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

// These commands share one path: the element goes to notAvailable and the bool that comes back is
// returned unchanged, under the same contract as the dispatcher's branches, where false lets the
// script go on with the next element. No window or sprite is touched here.
bool NPCEventHandler::_cmdAddAnimation(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdCall(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdClock(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdCloseWindows(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdCredits(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdDialogue(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdFacing(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdHide(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
