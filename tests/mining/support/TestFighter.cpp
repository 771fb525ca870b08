#include "mining/support/TestFighter.hpp"

RT_REGISTER(minetest::TestFighter, "minetest.TestFighter", mining::enemy::AttackRenderer)
// The fighter's object holds it back as its renderer: both references are
// table fields, so the cycle collector sees that cycle.
void minetest::TestFighter::__reflect(rt::ClassBuilder<TestFighter>& b) {
  b.field("self", &TestFighter::self).field("target", &TestFighter::target);
}
