/*
 * Registers the test box as a world object type without reflected members.
 */
#include "mining/ui/RadarFixture.hpp"

RT_REGISTER(radartest::Box, "radartest.Box", mining::world::Object)
void radartest::Box::__reflect(rt::ClassBuilder<Box>&) {}
