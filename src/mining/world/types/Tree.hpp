#pragma once
// A tree standing in an area.
// Interim: a plain world object of the tree's definition, so that attacks can
// tell a tree from other targets (its hit sounds are the "hit_tree_" ones);
// growing, felling and drops come with the trees. While a test has set
// `hits`, every blow is recorded as {amount, flags, attacker, element,
// direction} before the world object's rules apply it.

#include "mining/world/Object.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::types {

class Tree : public world::Object {
 public:
  RT_CLASS(Tree)
  // A tree of definition `info` at (x, y) pixels.
  Tree(rt::Ref<world::ObjectInfo> info, double x, double y);
  explicit Tree(rt::EmptyTag) : world::Object(rt::EmptyTag{}) {}

  int32_t loseHealth(int32_t amount, int32_t flags = 0, const rt::Dynamic& attacker = rt::Dynamic(),
                     const rt::Ref<world::Element>& element = nullptr, double direction = 0,
                     bool playSound = true) override;

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> hits;
};

}  // namespace mining::world::types
