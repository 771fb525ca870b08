#pragma once
// The player's own inventory: the tabbed item list over the player's
// inventory with a side column (character bars, with the state flag
// "allow_hotkeys" the hotkey panel, and on the column's last row the
// equipment button with the sticky hint beside it). Nothing of the window
// lies below the list's frame, where the HUD's bars and hotkeys are.
//
// Choosing a row uses the item: every action whose "enabled" script allows
// it, plus "drop" when the item may be dropped; one entry runs at once, two
// or more open a Choice (section "actions") on the UI layer's level 2.
// A row is enabled when its count is above 0 and the item is droppable or
// has an action the player can take now. Droppable: the definition's
// "droppable" attribute is "true", or without the attribute its weight is
// above 0; edible items are offered for dropping only when one of their eat
// amounts is negative.
//
// Assignment mode: a click on a hotkey button (`setHotkey`) or on the sticky
// hint (`selectSticky`) shows the hint box `select`; the next chosen row
// then goes on that hotkey slot (or is starred / unstarred) instead of being
// used. A second click cancels.
//
// Dropping: `_drop` asks the count (an ItemCountPrompt starting at 1),
// `onDrop` asks once more when the whole stack goes and Player.WARN_TOSS is
// set (a Prompt with a "no_ask" button that turns the question off through
// the settings), `doDrop` takes the items out of the inventory they were
// listed from (clamped to what it holds of exactly that item, value and
// name now) and plays "drop".
//
// addLabel is the title tab that windows all over the game put on their top
// edge.

#include <cstdint>

#include "mining/ui/TabbedItemList.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"

namespace mining::ui {

class InventoryWindow : public TabbedItemList {
 public:
  RT_CLASS(InventoryWindow)

  InventoryWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer,
                  const rt::Ref<rt::Function>& showEquip = nullptr,
                  const rt::Ref<orvex::common::mutables::Mutable>& equipLabel = nullptr);

  // The hint box of assignment mode; null until first needed.
  rt::Ref<platform::display::Sprite> select;
  // The hotkey slot waiting for an item, -1 for starring.
  int32_t _hotkey = 0;
  // The side column's character bars (a CharacterBars), the equipment
  // button and the hotkey buttons (empty without "allow_hotkeys").
  rt::Ref<rt::Object> bars;
  rt::Ref<rt::Object> equipButton;
  rt::Ref<rt::DynArray> hotkeys;

  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  bool isEnabled(const rt::Dynamic& row) override;
  void release(const rt::Ref<rt::Event>& event) override;

  void setHotkey(int32_t slot);
  void selectSticky();
  // Closes the window; fn runs once it has left.
  void doAction(const rt::Ref<rt::Function>& fn);
  void showEquip();

  // Whether the item of a definition may be dropped at all.
  static bool droppable(const rt::Ref<item::ItemInfo>& definition);
  // The row's count, capped at what its inventory holds of that entry now.
  static int32_t droppableCount(const rt::Ref<item::ItemParent>& row);

  static void _drop(const rt::Ref<item::ItemParent>& row);
  static void onDrop(const rt::Ref<item::ItemParent>& row, int32_t n);
  static void doDrop(const rt::Ref<item::ItemParent>& row, int32_t n);

  // The title tab: a w x h skin panel with the one-line text centred on it,
  // centred over `width` of the parent (plus `offset`), standing on the
  // parent's top edge (y = 1 - h); added to `parent` and returned. A text
  // wider than w less LABEL_PADDING at each side widens the panel to fit it.
  static constexpr double LABEL_PADDING = 4;
  static rt::Ref<platform::display::Sprite> addLabel(const rt::Ref<platform::display::DisplayObjectContainer>& parent,
                                                     const rt::Ref<orvex::common::mutables::Mutable>& text,
                                                     double width, double offset = 0, int32_t w = 80, int32_t h = 16);
  // The "hotkey" hint box of a window that picks a row to bind a key to: a
  // tooltip centred over `width` of `window`, 12 above its top edge; added to
  // `window` and returned.
  static rt::Ref<platform::display::Sprite> addHotkeyHint(
      const rt::Ref<platform::display::DisplayObjectContainer>& window, double width);

 private:
  void showSelect();
};

}  // namespace mining::ui
