#pragma once
// The cases the item count and item rename events of every holder (a world
// object, a structure) share: what the receiving copy holds before, what the
// event carries, and what the copy holds after. The tests fill the copy's
// inventory, deliver their own event and check it with these.

#include <gtest/gtest.h>

#include <cstdint>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"

namespace nettest {

// The count the inventory holds of (kind, value, name); null: no name.
inline int32_t heldOf(const rt::Ref<mining::item::Inventory>& inventory, const rt::Ref<mining::item::ItemInfo>& kind,
                      int32_t value, const char* name = nullptr) {
  return inventory->getItemValueCount(kind, value, name ? rt::String(name) : rt::String());
}

// A count of `ore` of value 5 without a name.
struct ItemCountCase {
  const char* what;
  int32_t before;  // held in the copy
  int32_t count;   // what the sender holds now
  int32_t after;
  bool changes;  // the copy announces a change
};
inline constexpr ItemCountCase kItemCountCases[] = {
    {"more", 2, 5, 5, true},
    {"fewer", 9, 4, 4, true},
    {"none left", 9, 0, 0, true},
    {"none left of none", 0, 0, 0, false},
    {"the same", 3, 3, 3, false},
    {"over the cap, fewer held here", 10, 70000, 65533, true},
    {"over the cap, more held here: the larger count stays", 70000, 70000, 70000, false},
    {"at the cap, more held here", 70000, 65533, 70000, false},
    {"below the cap, more held here", 70000, 65532, 65532, true},
};
// The copy before a count case: `before` of the counted kind, and one stack
// each of another value, another name and another kind, which no count of
// ore of value 5 without a name may touch.
inline void fillForCount(const rt::Ref<mining::item::Inventory>& inventory, const rt::Ref<mining::item::ItemInfo>& ore,
                         const rt::Ref<mining::item::ItemInfo>& bar, int32_t before) {
  inventory->clear();
  inventory->addItems(ore, before, 5);
  inventory->addItems(ore, 6, 4);
  inventory->addItems(ore, 7, 5, rt::String("&Lode"));
  inventory->addItems(bar, 8, 5);
}
inline void expectOthersKept(const rt::Ref<mining::item::Inventory>& inventory,
                             const rt::Ref<mining::item::ItemInfo>& ore, const rt::Ref<mining::item::ItemInfo>& bar) {
  EXPECT_EQ(heldOf(inventory, ore, 4), 6);
  EXPECT_EQ(heldOf(inventory, ore, 5, "&Lode"), 7);
  EXPECT_EQ(heldOf(inventory, bar, 5), 8);
}

// A rename of one `ore` in a copy holding 3 of value 5 without a name and 1
// named "&Lode".
struct ItemRenameCase {
  const char* what;
  int32_t value;
  const char* from;
  const char* to;
  int32_t plain, lode, rex;  // ore of value 5 after: no name, "&Lode", "&Rex"
};
inline constexpr ItemRenameCase kItemRenameCases[] = {
    {"one named", 5, nullptr, "&Lode", 2, 2, 0},
    {"one renamed again", 5, "&Lode", "&Rex", 3, 0, 1},
    {"a name taken off", 5, "&Lode", nullptr, 4, 0, 0},
    {"no item of that value", 6, nullptr, "&Lode", 3, 1, 0},
    {"no item of that name", 5, "&Rex", "&Lode", 3, 1, 0},
};
inline void fillForRename(const rt::Ref<mining::item::Inventory>& inventory,
                          const rt::Ref<mining::item::ItemInfo>& ore) {
  inventory->clear();
  inventory->addItems(ore, 3, 5);
  inventory->addItems(ore, 1, 5, rt::String("&Lode"));
}
inline void expectRenamed(const rt::Ref<mining::item::Inventory>& inventory, const rt::Ref<mining::item::ItemInfo>& ore,
                          const ItemRenameCase& c) {
  EXPECT_EQ(heldOf(inventory, ore, 5), c.plain);
  EXPECT_EQ(heldOf(inventory, ore, 5, "&Lode"), c.lode);
  EXPECT_EQ(heldOf(inventory, ore, 5, "&Rex"), c.rex);
}
inline rt::String nameOf(const char* s) { return s ? rt::String(s) : rt::String(); }

}  // namespace nettest
