/*
 * Runs a phase element's script through the base interpreter and steps in at one point, the choice
 * of what to do with each node.
 */
#include "mining/enemy/AttackEventHandler.hpp"

#include <cstring>

namespace mining::enemy::_AttackRenderer {

// The base class takes one argument more, which is passed as an empty Dynamic here.
AttackEventHandler::AttackEventHandler(rt::Dynamic node, rt::Ref<rt::Object> player, rt::Dynamic self,
                                       rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars)
    : npc::NPCEventHandler(std::move(node), std::move(player), std::move(self), std::move(onComplete),
                           std::move(vars), rt::Dynamic()) {}

bool AttackEventHandler::_handleNode(const rt::Xml& x) {
  // Data of the attack, not commands: the run goes on with the next node.
  const char* name = x.node().name();
  // The match is exact and case-sensitive; a matched node is not handed to the base class, so it
  // cannot be taken for a command.
  if (std::strcmp(name, "projectile") == 0 || std::strcmp(name, "hitEffect") == 0) return false;
  return npc::NPCEventHandler::_handleNode(x);
}

}  // namespace mining::enemy::_AttackRenderer

RT_REGISTER(mining::enemy::_AttackRenderer::AttackEventHandler,
            "com.tamsinvoll.mining.enemy._AttackRenderer.AttackEventHandler", mining::npc::NPCEventHandler)
void mining::enemy::_AttackRenderer::AttackEventHandler::__reflect(rt::ClassBuilder<AttackEventHandler>& b) {
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>>();
}
