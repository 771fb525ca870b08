#include "mining/npc/NPC.hpp"

#include "runtime/Trace.hpp"

namespace mining::npc {

bool NPC::NOTIFY_AWAY = false;

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPC, "com.tamsinvoll.mining.npc.NPC", rt::Object)
void mining::npc::NPC::__reflect(rt::ClassBuilder<NPC>& b) {
  using C = NPC;
  b
      .staticField("NOTIFY_AWAY", &C::NOTIFY_AWAY);
  (void)sizeof(C);
}
