#pragma once
// The carried-weight bar of the item windows: a 90 by 16 window-skin
// background, the label ("stats" / "weight" unless the definition's "title"
// gives another) followed by ":", and right-aligned "load/capacity". The
// texts are black; the red multiplier is raised (red text) while the load
// is above the capacity.
//
// load = the inventory's carried weight + the second inventory's (when set)
// + `addWeight`; both load and capacity are divided by `div` and rounded
// half up. A scaled capacity below 1 means no limit: the text is the load
// alone and never red. An `Inventory` gives its running `weight`; any other
// inventory (a compound or a vehicle's) the sum over its stacks of
// ceil(count x the definition's weight). A "div" of 0 or less, or one that
// is not a number, counts as 1.
//
// Construction (inventory, inventory2 or null, capacity: a Mutable holding
// an Int, addWeight = 0, xml = null: the definition element read through
// exists/get). The display listens ("updated" on the capacity, "item_added"
// on each inventory) only while on the stage; `init` drops any earlier
// subscription first and refreshes once.

#include <cstdint>

#include "mining/item/BaseInventory.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/InitSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class Weight : public orvexfl::InitSprite {
 public:
  RT_CLASS(Weight)

  Weight(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::BaseInventory>& inventory2,
         const rt::Ref<orvex::common::mutables::Mutable>& capacity, int32_t addWeight = 0,
         const rt::Ref<orvexfl::IXml>& xml = nullptr);
  explicit Weight(rt::EmptyTag) {}

  rt::Ref<rt::Object> draw;
  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<item::BaseInventory> inventory2;
  rt::Ref<platform::display::Sprite> weight;
  rt::Ref<orvex::common::mutables::Mutable> capacity;
  rt::Ref<orvex::common::mutables::Mutable> weightStr;
  int32_t addWeight = 0;
  double div = 1.0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void updateWeight(const rt::Ref<rt::Event>& event);

  // The carried weight of any inventory (0 for null).
  static int64_t loadOf(const rt::Ref<item::BaseInventory>& inventory);
  // Whether the text shows over capacity (red).
  bool isOver() const { return over_; }

 private:
  rt::Subscription capacitySub_, inventorySub_, inventory2Sub_;
  bool over_ = false;
  bool tinted_ = false;  // the tint of `over_` is on `weight`
  rt::Ref<rt::Function> listener_;
};

}  // namespace mining::ui
