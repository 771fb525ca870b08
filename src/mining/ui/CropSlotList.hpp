#pragma once
// The slot list of the farm and pen window: one row per growth slot of the
// holder (a farm's crops, a planted crop's own slot, a pen's animals), in
// the holder's order, kept in step with it ("crop_added" appends a row,
// "crop_removed" rebuilds the rows keeping the scroll offset and the place
// of the selection). The list is the rows' handler; every row is enabled.
//
// Choosing a crop slot opens a choice of "plant", "fertilizer" and "remove":
//   plant       an item list of the held seeds (item types whose "plant"
//               action names an existing crop); the chosen seed replaces
//               the slot's crop: one seed is taken, the old crop's seed
//               (its id + "_seed") comes back once, the slot takes the new
//               crop. Choosing the crop already there spends nothing. A slot
//               without a crop gives no seed back.
//   fertilizer  an item list of every fertilizer type (those not held shown
//               but not selectable), then a count prompt from 1 to the
//               number of items the free level takes (rounded up), starting
//               at the count that does not overfill. At confirm the count
//               is limited to what the inventory holds of that entry then;
//               the level rises only by the items actually removed. A type
//               whose "fertilizer" value is not a number above 0 is no
//               fertilizer.
//   remove      the planted crop is taken out of its area for the player.
// Choosing an animal slot: an empty one opens the animal list at once; with
// Shift held the animal comes out at once; otherwise a choice of the animal
// item's actions (unless the slot's definition says includeActions="false"),
// "switch" and "remove" (only "switch" alone runs at once). The animal list
// offers the held animals the slot accepts and an empty entry; the old
// animal goes back to the player first, then one of the chosen entry is
// taken and put in; when it cannot be taken the slot is left empty.
//
// The host window gives two callbacks: showCropDetails(slot or null), run
// on hover and after each change of a slot, and _onSelect(slot) -> Bool,
// asked first on each choice (true: the host handled it). The windows the
// list opens go on layer 2 of the application's container and reach the
// list weakly. The list holds its farm and reaches its player weakly; the
// farm's listeners reach the list weakly.

#include "controls/ItemHandler.hpp"
#include "controls/ScrollList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Animal;
class CropSlot;
class Item;
class ItemInfo;
class ItemParent;
}  // namespace mining::item

namespace mining::ui {

class CropSlotList : public controls::ScrollList, public controls::ItemHandler {
 public:
  RT_CLASS(CropSlotList)

  // Blank; `construct(player, farm, showCropDetails, layer, _onSelect)` builds it.
  CropSlotList() = default;
  explicit CropSlotList(rt::EmptyTag) {}
  void construct(const rt::Dynamic& player, const rt::Dynamic& farm, const rt::Ref<rt::Function>& showCropDetails,
                 const rt::Dynamic& layer, const rt::Ref<rt::Function>& _onSelect);

  // Fields, in declaration order.
  // The operating player, reached weakly (the game holds it).
  rt::Ref<rt::Object> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<rt::Object>& p) { player_ = p; }
  rt::Ref<rt::Function> showCropDetails;
  // The farm, pen or crop (a FarmBaseInterface).
  rt::Dynamic farm;
  rt::Ref<rt::Function> _onSelect;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void add(const rt::Ref<rt::Event>& event);
  void rem(const rt::Ref<rt::Event>& event);
  void addItems();

  void onSelect(const rt::Dynamic& slot) override;
  void onHover(const rt::Dynamic& slot) override;
  bool isEnabled(const rt::Dynamic& slot) override;

  // ---- crop slots
  void plant(const rt::Ref<item::CropSlot>& slot);
  void selectCrop(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry);
  void fertilizer(const rt::Ref<item::CropSlot>& slot);
  void fertilizerCount(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry);
  // Answers the number of items used (0 when nothing changed).
  int32_t onFertilize(const rt::Ref<item::CropSlot>& slot, const rt::Ref<item::ItemParent>& entry, int32_t count);
  void remove(const rt::Ref<item::CropSlot>& slot);

  // ---- animal slots
  void selectAnimal(const rt::Ref<item::Animal>& animal);
  void chooseAnimal(const rt::Ref<item::Animal>& animal);
  void setAnimal(const rt::Ref<item::Animal>& animal, const rt::Ref<item::ItemParent>& entry);
  void setItem(const rt::Ref<item::Animal>& animal, const rt::Ref<item::Item>& item);

  // ---- filters of the item lists
  bool isCrop(const rt::Ref<item::ItemInfo>& info);
  static bool isFertilizer(const rt::Ref<item::ItemInfo>& info);
  // The level one item of the type adds: its "fertilizer" attribute as an
  // integer, 0 when missing, not a number, or not above 0.
  static int32_t fertilizerValue(const rt::Ref<item::ItemInfo>& info);

  static rt::Ref<rt::Array<rt::Ref<CropSlotList>>> opened;

 private:
  rt::Ref<mining::Player> me() const;
  void details(const rt::Ref<item::CropSlot>& slot);
  rt::WeakRef<rt::Object> player_;
  rt::Subscription added_, removed_;
};

}  // namespace mining::ui
