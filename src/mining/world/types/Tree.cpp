/*
 * Passes each blow on a tree to the hit log and then to the world object, whose result it returns.
 */
#include "mining/world/types/Tree.hpp"

#include "mining/world/HitLog.hpp"

namespace mining::world::types {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Tree::hits;

// The casts drop the fraction towards zero, so 12.9 becomes 12.
Tree::Tree(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {}

int32_t Tree::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                         const rt::Ref<world::Element>& element, double direction, bool playSound) {
  // Comes before the base call, so the log gets the amount as dealt, before the base rules act on
  // it.
  world::HitLog::blow(hits, amount, flags, attacker, element, direction);
  return world::Object::loseHealth(amount, flags, attacker, element, direction, playSound);
}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::Tree, "com.tamsinvoll.mining.world.types.Tree", mining::world::Object)
void mining::world::types::Tree::__reflect(rt::ClassBuilder<Tree>& b) {
  b.staticField("hits", &Tree::hits);
}
