#include "mining/support/TestFighter.hpp"

RT_REGISTER(minetest::TestFighter, "minetest.TestFighter", mining::enemy::AttackRenderer)
void minetest::TestFighter::__reflect(rt::ClassBuilder<TestFighter>&) {}
