/*
 * Registers the slot-holder interface with the runtime, reflecting no members.
 */
#include "mining/structure/SlotList.hpp"

RT_REGISTER(mining::structure::SlotList, "com.tamsinvoll.mining.structure.SlotList", rt::Object)
void mining::structure::SlotList::__reflect(rt::ClassBuilder<SlotList>&) {}
