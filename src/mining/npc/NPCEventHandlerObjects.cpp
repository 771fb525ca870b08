// The world object, placement and removal commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

// Each of these commands passes its element on to the shared notAvailable and returns that answer
// as its own, without touching the handler's variables or area here, so what the script does next
// depends on that one helper alone.
bool NPCEventHandler::_cmdLight(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdMine(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdMove(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdObject(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdObjects(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdPlace(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdRemove(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
