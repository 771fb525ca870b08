/*
 * Answers the enemy queries with constants that read neither arguments nor state, and hands the
 * trap itself to the renderer it creates, which is where its facing, attacks and removal are
 * decided.
 */
#include "mining/enemy/Trap.hpp"

#include "mining/enemy/TrapRenderer.hpp"

namespace mining::enemy {

Trap::Trap(rt::Ref<world::ObjectInfo> i, double px, double py) : Enemy(std::move(i), px, py) {}

rt::Ref<lerps::LerpSpriteBase> Trap::createRenderer() { return rt::create<TrapRenderer>(rt::Ref<Enemy>(this)); }

bool Trap::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

int32_t Trap::attackPower(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                          const rt::Dynamic&) {
  return 0;
}

bool Trap::canBeAttacked(const rt::Dynamic&, bool) { return false; }

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Trap, "com.tamsinvoll.mining.enemy.Trap", mining::enemy::Enemy)
void mining::enemy::Trap::__reflect(rt::ClassBuilder<Trap>& b) {
  using T = Trap;
  // The strings are the names reflection knows these members by; they are separate from the C++
  // identifiers, so a rename has to consider both.
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>()
      .method("isBlocking", &T::isBlocking)
      .method("attackPower", &T::attackPower)
      .method("canBeAttacked", &T::canBeAttacked)
      .method("createRenderer", &T::createRenderer);
}
