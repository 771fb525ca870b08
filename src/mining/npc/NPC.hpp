#pragma once
// The NPCs' shared options.
// Interim: only the option the start-up sets; NPCs come later.

#include "runtime/ClassBuilder.hpp"

namespace mining::npc {

class NPC : public rt::Object {
 public:
  RT_CLASS(NPC)

  // Tell the player when an NPC they talk to walks away.
  static bool NOTIFY_AWAY;

 private:
  NPC() = default;
};

}  // namespace mining::npc
