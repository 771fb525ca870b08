#include "mining/ui/Caller.hpp"

RT_REGISTER(mining::ui::Caller, "com.tamsinvoll.mining.ui.Caller", rt::Object)
void mining::ui::Caller::__reflect(rt::ClassBuilder<Caller>& b) {
  b.ctor<rt::String>().field("npc", &Caller::npc);
}
