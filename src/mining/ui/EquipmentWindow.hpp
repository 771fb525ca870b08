#pragma once
// The base of the equipment screens (the player's and a vehicle's): the
// slots of one equippable owner as a scrolled list of slot rows on the left,
// an information panel on the right (a recipe details pane showing the item
// of the hovered slot, plus whatever a subclass adds in `addInfo`). The
// window is its rows' handler: selecting a row runs the slot's event script
// (its slot definition's children) and then the small action menu of the
// equipped item (its actions, attack and flight toggles, summoning its
// familiar, switching, removing) or the item choice for the slot.
//
// Construction (equippable, container, title = null, columns = 1): a
// subclass builds in two steps, because the list is filled through its
// overrides of addSlot, getSlotsWidth, getWidth and addInfo: the protected
// constructor makes the renderer and the list, the subclass sets its own
// fields, then calls `build()`. The public constructor does both; used on
// this class itself, addInfo throws "abstract method, must override".
//
// Slots whose definition has a "flag" the owner's state lacks are left out;
// a slot id with no cell is logged with its id and left out.
//
// The statics work without a window: `firstAction` (the HUD's equipment
// buttons), `_onSelect` (the item choice, also used by the vanity rows),
// `changeEquip`, `isSlot`, `isAvailable`, `enableFlag`, `enableFlight`,
// `selectSlot` and `_selectSlot`. Their `window` argument is a row handler
// (an ItemHandler told of changes through onHover) and may be null.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Item;
class Storage;
}
namespace mining::ui::details {
class RecipeDetails;
}

namespace mining::ui {

class EquipmentWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(EquipmentWindow)

  EquipmentWindow(const rt::Ref<rt::Object>& equippable, const rt::Ref<rt::Object>& container,
                  const rt::Ref<orvex::common::mutables::Mutable>& title = nullptr, int32_t columns = 1);

  rt::Ref<details::RecipeDetails> details;
  rt::Ref<rt::Object> object;
  rt::Ref<platform::display::DisplayObject> title;
  rt::Ref<item::Item> last;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  rt::Ref<rt::Object> makeDrawable(const rt::Ref<rt::Object>& factory) override;
  double getWidth() override;

  virtual void addSlot(const rt::String& slot);
  virtual void addInfo(double x);
  virtual void _showInventory();
  virtual double getSlotsWidth();

  void addItems(const rt::Ref<rt::Object>& player, const rt::Ref<item::EquipmentSlots>& slots);
  void showInventory();
  double getInfoWidth() { return INFO_WIDTH; }

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;
  void updateSlot(const rt::Ref<rt::Event>& event);
  void release(const rt::Ref<rt::Event>& event);

  // The item choice and action menu of a slot, and what they do.
  static void selectSlot(const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                         const rt::Ref<rt::Object>& window);
  static void _selectSlot(const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                          const rt::Ref<rt::Object>& window);
  static void _onSelect(const rt::String& equippableId, const rt::Ref<rt::Object>& equippable, const rt::String& slot,
                        const rt::Ref<rt::Object>& window);
  // Runs the first action of the slot's item (or opens the item choice);
  // true when an action ran.
  static bool firstAction(const rt::Ref<rt::Object>& equippable, const rt::String& slot);
  // `holder` is an item entry (ItemParent / ItemValueCt: definition, value,
  // custom name); null empties the slot.
  static void changeEquip(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& equippable,
                          const rt::String& slot, const rt::Dynamic& holder);
  static bool isSlot(const rt::String& equippableId, const rt::String& slot, const rt::Ref<item::ItemInfo>& info);
  static bool isAvailable(const rt::Ref<rt::Object>& player, const rt::Ref<item::ItemInfo>& info, int32_t value,
                          const rt::String& name);
  static void enableFlag(int32_t bit, const rt::Ref<rt::Object>& equippable, const rt::String& slot, bool enable);
  static void enableFlight(const rt::Ref<rt::Object>& equippable, const rt::String& slot, bool enable);

  // The owner's "coins" storage, made (and announced with "add_storage")
  // when it has none yet. Null for an owner that is not a player.
  static rt::Ref<item::Storage> coinsOf(const rt::Ref<rt::Object>& owner);
  // Whether the owner can hold coins (its coin storage's maximum is above 0).
  static bool holdsCoins(const rt::Ref<rt::Object>& owner);
  // The owner (player) of an equippable, and its slots.
  static rt::Ref<rt::Object> ownerOf(const rt::Ref<rt::Object>& equippable);
  static rt::Ref<item::EquipmentSlots> slotsOf(const rt::Ref<rt::Object>& equippable);
  static rt::String idOf(const rt::Ref<rt::Object>& equippable);

  // The details pane centred vertically beside the list.
  virtual void centreDetails();

  static constexpr double INFO_WIDTH = 106;

  // While a test has set it, every firstAction on a filled slot appends
  // {equippable, slot, item}.
  static rt::Ref<rt::Array<rt::Dynamic>> used;

 protected:
  struct Deferred {};
  // Steps up to the list; the caller then sets its fields and calls build().
  EquipmentWindow(Deferred, const rt::Ref<rt::Object>& equippable, const rt::Ref<rt::Object>& container,
                  int32_t columns);
  void build(const rt::Ref<orvex::common::mutables::Mutable>& title = nullptr);

 private:
  // Draws the two-panel background and places the window by its full size.
  void refit();

  rt::WeakRef<rt::Object> container_;
  rt::Subscription tap_;
  rt::Subscription lastSub_;
};

}  // namespace mining::ui
