#pragma once
// What the NPC's sources share: the calls into its job and its sprite.

#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCIdle.hpp"
#include "mining/npc/NPCRenderer.hpp"

namespace mining::npc {

// The NPC's sprite, or null.
inline rt::Ref<NPCRenderer> sprite(const NPC& npc) { return rt::as<NPCRenderer>(npc.renderer); }

}  // namespace mining::npc
