/*
 * Registers the dummy target with the runtime, reflecting no fields.
 */
#include "mining/enemy/DeepEnemyFixture.hpp"

RT_REGISTER(deep_test::Dummy, "tests.deep.Dummy", mining::world::Object)
void deep_test::Dummy::__reflect(rt::ClassBuilder<Dummy>&) {}
