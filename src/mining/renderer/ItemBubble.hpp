#pragma once
// The little speech bubble that a building or object shows now and then
// with the icon of an item in it (markets, smelters, farms, pens). It does
// not know what to show: every 200 frames it asks its owner, the item
// selector, for `getNextItem` (by name) and, when the answer is an item
// definition, shows its icon: fade in over 30 frames, hold 30, fade out 30,
// then hide again. The first ask comes after 200 to 400 frames, so bubbles
// of several owners do not pop up together. It is stepped by the frame hub,
// so it pauses with the world.
//
// Children: the bubble picture (tile "item_bubble", always child 0) and,
// while shown, the item's icon at (3, 3). `item` keeps the definition shown
// last (null when the last answer was none); `turn` asks at once.

#include "lerp/LerpSpriteFL.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class ItemBubble : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(ItemBubble)

  // At (x, y) in its parent's pixels; the selector is held weakly (it is
  // the parent sprite or its owner).
  ItemBubble(double x, double y, const rt::Ref<rt::Object>& itemSelector);
  explicit ItemBubble(rt::EmptyTag) {}

  // Frames between two asks, and of each fade and the hold.
  static constexpr double TURN = 200;
  static constexpr int32_t FADE = 30;

  // Frames left until the next ask.
  double speech_frames = 0;
  // The item shown last, or null.
  rt::Ref<item::ItemInfo> item;

  rt::Ref<rt::Object> get_itemSelector() const { return itemSelector_.lock(); }
  // Kept for the callers that name the selector the owner.
  rt::Ref<rt::Object> get_owner() const { return itemSelector_.lock(); }

  void advanceFrame(double delta) override;
  // Asks the selector now and, for an item, starts a showing.
  void turn();
  void next();
  void hide();
  void remove();

  // The source of the first wait (uniform in [0, 1)); null: the bubbles' own
  // generator (never the shared one, whose sequence the world draws from).
  static rt::Ref<rt::Function> random;

 private:
  rt::WeakRef<rt::Object> itemSelector_;
  rt::Ref<rt::Function> step(void (ItemBubble::*then)());
};

}  // namespace mining::renderer
