// The attack, damage, hit-effect and projectile commands of the game's event scripts.
#include "mining/npc/NPCEventHandler.hpp"

#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

bool NPCEventHandler::_cmdAttack(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdDamage(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdHitEffect(const rt::Xml& x) { return handler_detail::notAvailable(x); }
bool NPCEventHandler::_cmdProjectile(const rt::Xml& x) { return handler_detail::notAvailable(x); }

}  // namespace mining::npc
