#pragma once
// A speech bubble that shows one item at a time: every 200 time units it
// asks its owner (by name) for `getNextItem` and shows the answered item
// definition, or hides while the answer is null. A market's sprite carries
// one for its offers.
//
// Interim: a recording stand-in. No bubble or icon is drawn: the bubble
// keeps the item it would show in `item` and hides itself (`visible`)
// while there is none; `turn` asks the owner at once. It is stepped by the
// frame hub like every world sprite while it is on the stage.

#include "lerp/LerpSpriteFL.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class ItemBubble : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(ItemBubble)

  // At (x, y) in its parent's pixels; the owner is held weakly (it is the
  // parent sprite or its owner).
  ItemBubble(double x, double y, const rt::Ref<rt::Object>& owner);
  explicit ItemBubble(rt::EmptyTag) {}

  // Time units between two turns.
  static constexpr double TURN = 200;

  // The item shown now, or null.
  rt::Ref<item::ItemInfo> item;
  // Time units since the last turn.
  double elapsed = 0;

  rt::Ref<rt::Object> get_owner() const { return owner_.lock(); }
  // Asks the owner for the next item and shows it (hidden for null).
  void turn();
  void advanceFrame(double delta) override;

 private:
  rt::WeakRef<rt::Object> owner_;
};

}  // namespace mining::renderer
