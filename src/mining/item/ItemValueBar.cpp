/*
 * Draws an item's remaining durability as a progress bar. With an item, the stage events drive it:
 * init subscribes to value changes and refreshes, and destroy unsubscribes. Without one, the
 * constructor sets the fill once and no handler is attached, which is why the handlers use item
 * without a null test.
 */
#include "mining/item/ItemValueBar.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "tiles/Tile.hpp"

namespace mining::item::_Item {

ValueBar::ValueBar(rt::Ref<Item> item, int32_t durability, int32_t value)
    : controls::ProgressBar(tiles::Tile::SIZE, 1, mining::Main::PROGRESS_COL, 0, false),
      item(std::move(item)),
      durability(durability) {
  set_visible(value > 0);
  // The parameter of the same name has been moved from, so the member must be tested.
  if (this->item) {
    addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(this, &ValueBar::init));
    addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(this, &ValueBar::destroy));
  } else {
    setProgress(fraction(durability, value));
  }
}

double ValueBar::fraction(int32_t durability, int32_t value) {
  // A durability that does not parse (0 or less) has no meaningful fill.
  if (durability <= 0) return 0;
  // Capping the value keeps the fill from going below zero: with durability 100, a value of 30
  // gives 0.7 and a value of 130 gives 0.
  const int32_t w = std::min(value, durability);
  return static_cast<double>(durability - w) / durability;
}

void ValueBar::init(const rt::Ref<rt::Event>& event) {
  // Unsubscribing first keeps a repeated init from leaving two subscriptions.
  destroy(event);
  item->addEventListener(rt::Atom(Item::UPDATE_VALUE), rt::bind(this, &ValueBar::update));
  // The value may have changed while the bar was off stage and not listening.
  update(event);
}

void ValueBar::destroy(const rt::Ref<rt::Event>&) {
  item->removeEventListener(rt::Atom(Item::UPDATE_VALUE), rt::bind(this, &ValueBar::update));
}

void ValueBar::update(const rt::Ref<rt::Event>&) {
  // With a durability of 0 or less this is never positive, so the bar is hidden.
  const int32_t w = std::min(item->value, durability);
  setProgress(fraction(durability, item->value));
  set_visible(w > 0);
}

}  // namespace mining::item::_Item

RT_REGISTER(mining::item::_Item::ValueBar, "com.tamsinvoll.mining.item._Item.ValueBar", controls::ProgressBar)
void mining::item::_Item::ValueBar::__reflect(rt::ClassBuilder<ValueBar>& b) {
  b.ctor<rt::Ref<Item>, int32_t, int32_t>()
      .field("item", &ValueBar::item)
      .field("durability", &ValueBar::durability)
      .method("init", &ValueBar::init)
      .method("update", &ValueBar::update)
      .method("destroy", &ValueBar::destroy);
}
