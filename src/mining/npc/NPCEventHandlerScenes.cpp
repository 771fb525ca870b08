// The scene, show, shake, wait, sound and window commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdScene(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdShake(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdShow(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdSound(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdWait(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdWindow(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
