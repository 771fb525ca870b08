/*
 * Registers the hit-recording target under its runtime name, with no reflected fields.
 */
#include "mining/world/support/ShotFixture.hpp"

RT_REGISTER(shottest::Target, "shottest.Target", areaview::Box)
void shottest::Target::__reflect(rt::ClassBuilder<Target>&) {}
