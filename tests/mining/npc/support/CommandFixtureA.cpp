/*
 * Registers the two recording doubles with their base classes for reflection; only Dummy declares
 * a constructor there.
 */
#include "mining/npc/support/CommandFixtureA.hpp"

RT_REGISTER(npctest::Dummy, "npctest.Dummy", mining::world::Object)
void npctest::Dummy::__reflect(rt::ClassBuilder<Dummy>& b) { b.ctor<>(); }

RT_REGISTER(npctest::Ride, "npctest.Ride", mining::world::vehicle::Vehicle)
void npctest::Ride::__reflect(rt::ClassBuilder<Ride>&) {}
