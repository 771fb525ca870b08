#pragma once
// What the NPC's sources share: the calls into its job and its sprite.

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/NPC.hpp"
#include "runtime/ByName.hpp"

namespace mining::npc {

namespace jobs {

inline const rt::Atom kHandleIdle{"handleIdle"}, kOnCancel{"onCancel"}, kHandleAway{"handleAway"};

// The job's idle step with the NPC's sprite; true: it started nothing.
inline bool handleIdle(NPC& npc, const rt::Ref<rt::Object>& renderer) {
  return rt::ByName::callInterim(rt::Dynamic(npc.idle), kHandleIdle, {rt::Dynamic(renderer)}).toBool();
}
// Cancels the job's current step.
inline void onCancel(NPC& npc) { rt::ByName::callInterim(rt::Dynamic(npc.idle), kOnCancel); }
// The job's away work for `delta` frames.
inline void handleAway(NPC& npc, double delta) {
  rt::ByName::callInterim(rt::Dynamic(npc.idle), kHandleAway,
                          {rt::Dynamic(rt::Ref<rt::Object>(&npc)), rt::Dynamic(delta)});
}

}  // namespace jobs

// The NPC's sprite as the attack engine's, or null.
inline rt::Ref<enemy::AttackRenderer> sprite(const NPC& npc) { return rt::as<enemy::AttackRenderer>(npc.renderer); }

}  // namespace mining::npc
