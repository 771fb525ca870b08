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

  // ---- placing a tile item ----
  // Interim: until the game's build placement exists, placing is this thin
  // rule. The tile is the definition's "tile" attribute, else its id; the
  // cell is the one in front of the player (its tile, one column toward
  // the facing), which must have no front tile. With the
  // local-action flag raised the tile is set on the front layer and one item
  // (of this value and custom name) leaves the inventory in use. False,
  // with nothing changed, when the player is in no area, does not hold the
  // item, the tile is unknown ("No Tile found: ") or the cell is taken.
  static bool placeAhead(const rt::Dynamic& player, const rt::Ref<ItemInfo>& item, int32_t value = 0,
                         const rt::String& name = rt::String());
  // placeAhead with this use's player, item, value and name.
  bool place();
};

}  // namespace mining::item
