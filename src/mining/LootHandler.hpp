#pragma once
// One weighted table of item drops, read from a definition's entry elements
// at the first draw. Each entry is an item stack (definition, count, the
// entry element) or null for a weighted chance of nothing; draws go by the
// running totals of the weights.

#include "mining/item/ItemXmlCt.hpp"
#include "mining/world/Element.hpp"
#include "runtime/Array.hpp"

namespace mining {

class LootHandler : public rt::Object {
 public:
  // `iterator` yields the entry elements (hasNext/next); nothing is read yet.
  explicit LootHandler(rt::Dynamic iterator);
  explicit LootHandler(rt::EmptyTag) {}

  rt::Dynamic iterator;
  rt::Ref<rt::Array<rt::Ref<item::ItemXmlCt>>> loot;
  rt::Ref<rt::Array<double>> loot_cdf;

  // The random source of the draws (uniform in [0, 1)); tests replace it.
  static rt::Ref<rt::Function> random;

  void load();
  // One entry; bias != 1 raises the random number to that power.
  rt::Ref<item::ItemXmlCt> getLoot(double bias = 1);
  // One entry, converted through the killing element's loot map; the
  // entry's achievement is gained.
  rt::Ref<item::ItemXmlCt> getLootAttack(const rt::Ref<world::Element>& element);

  RT_CLASS(LootHandler)
};

}  // namespace mining
