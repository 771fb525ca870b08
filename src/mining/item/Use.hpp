#pragma once
// A prepared use of an item: the action, who uses it, the item's
// definition, value and custom name, the window it is used from (null for
// uses without one, such as hotkeys), the holder of the exact item (an
// `ItemValue`: an inventory entry or an equipment slot; or null) and whether
// the item lookups may include the storehouse. Built when an item's choices
// or first action are offered, run later when the player picks it; running
// it changes nothing in the record, so one use may run more than once.
//
// `use` runs it through the item-action dispatcher (`Action.use`), but only
// while the player still holds that item: the holder's item when there is a
// holder, else one of exactly that value and custom name in the inventory
// for item operations or in the equipment. A use whose item has gone since
// the offer (sold, dropped, used up) is refused with a log line and nothing
// happens.

#include <cstdint>

#include "mining/item/Action.hpp"
#include "mining/item/ItemInfo.hpp"

namespace mining::item {

class Use : public rt::Object {
 public:
  RT_CLASS(Use)

  Use(rt::Ref<Action> action, rt::Dynamic player, rt::Ref<ItemInfo> item, int32_t value, rt::String name,
      rt::Dynamic window, rt::Dynamic itemvalue, bool incStorehouse = false);
  explicit Use(rt::EmptyTag) {}

  rt::Ref<Action> action;
  rt::Dynamic player;
  rt::Ref<ItemInfo> item;
  int32_t value = 0;
  rt::String name;
  rt::Dynamic window;
  rt::Dynamic itemvalue;
  bool incStorehouse = false;

  // True when the item was used up; false when it was not, or when the use
  // was refused because the item is no longer held.
  bool use();
  // Whether the player still holds the captured item (see above). A user
  // that is no game player cannot be asked and counts as holding it.
  bool stillHeld() const;
};

}  // namespace mining::item
