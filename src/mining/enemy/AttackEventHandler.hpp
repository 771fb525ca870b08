#pragma once
// The interpreter of the scripts inside an attack's phase elements ("pre",
// "cont"): the game's event-script interpreter, except that the data
// elements "projectile" and "hitEffect" (read by the engine and the
// projectiles) are passed over wherever the run meets them, nested ones too.

#include "mining/npc/NPCEventHandler.hpp"

namespace mining::enemy::_AttackRenderer {

class AttackEventHandler : public npc::NPCEventHandler {
 public:
  RT_CLASS(AttackEventHandler)

  // node: the phase element's children with its path; player: the local
  // player (null: the running game's); self: the fighter as "this";
  // onComplete: called when the script ends; vars: the fighter's variables.
  AttackEventHandler(rt::Dynamic node, rt::Ref<rt::Object> player, rt::Dynamic self,
                     rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars);
  explicit AttackEventHandler(rt::EmptyTag) : npc::NPCEventHandler(rt::EmptyTag{}) {}

  bool _handleNode(const rt::Xml& x) override;
};

}  // namespace mining::enemy::_AttackRenderer
