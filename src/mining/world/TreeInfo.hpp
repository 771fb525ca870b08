#pragma once
// The definition of a tree, read from a "tree" element: a bush definition
// with the growth above which the tree can be damaged (`collect`), a growth
// threshold kept for scripts (`blocking`), the weighted table of the loot a
// felling drops (`handler`, from the "loot" child elements) and the default
// felling sound ("death" = "tree_felled" unless the definition names one).
// `create` makes a `Tree`.
//
// "blocking" and "collect" are read in growth units like "grown" (x 60 /
// 15); absent, `blocking` is +infinity and `collect` equals `grown`. The
// "loot" attribute (the harvest item of a grown tree) and the "loot" child
// elements (the kill table) are separate, as are the "collect" attribute and
// the "collect" child elements (the loot of a tree cut before it is grown,
// read by the tree).

#include "mining/LootHandler.hpp"
#include "mining/world/BushInfo.hpp"

namespace mining::world {

class TreeInfo : public BushInfo {
 public:
  RT_CLASS(TreeInfo)

  explicit TreeInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit TreeInfo(rt::EmptyTag) : BushInfo(rt::EmptyTag{}) {}

  double blocking = 0;
  double collect = 0;
  rt::Ref<mining::LootHandler> handler;

  // A new Tree of this definition at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // "tree".
  rt::String getBase() override;

  // One draw from the kill loot table for an attack of that element.
  rt::Ref<item::ItemXmlCt> getLoot(const rt::Ref<Element>& element);
};

}  // namespace mining::world
