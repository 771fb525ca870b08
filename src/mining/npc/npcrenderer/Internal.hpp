#pragma once
// What the NPC sprite's sources share: the local player, whether a
// multiplayer session runs, and the definition's attributes.

#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining {
class Player;
}

namespace mining::npc {

class NPC;

namespace renderer_detail {

// The local player, or null outside a running game.
rt::Ref<Player> localPlayer();
// Whether a hosting or a joined session runs.
bool multiplayer();
// The attribute of the NPC's definition, or null.
rt::String attr(const rt::Ref<NPC>& npc, const rt::String& name);

}  // namespace renderer_detail
}  // namespace mining::npc
