#pragma once
// A placed storehouse: an item object (type "storehouse") that holds items in
// its own inventory, with a label the players may give it. Its look follows
// its content: the "open" animation while empty, "close" while it holds
// anything (unless the item says openAnim="false"). Operating it opens the
// transfer window between the player's inventory and its own, with a rename
// button and the collect button, which empties it into the player's
// inventory. The area's storage lookup and the player's item operations use
// the inventories of nearby storehouses; minecarts are storehouses too.
//
// The label is labelled (`ILabelled`): each change to a different value
// (null differs from any text) dispatches "change_label". Renaming to an
// empty text clears it to null.
//
// Record: the object record, the inventory record, then (read from version
// 74 on) the label as a string record (0xFFFF: none). A truncated label
// leaves the label null and keeps the rest. A label too long for the record
// is written cut at a character boundary, with a log line.

#include "mining/item/Inventory.hpp"
#include "mining/world/ILabelled.hpp"
#include "mining/world/ItemObject.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

class StorehouseObject : public ItemObject, public ILabelled {
 public:
  RT_CLASS(StorehouseObject)
  // The first version whose records carry the label.
  static constexpr int32_t LABEL_VERSION = 74;
  // The longest label the rename prompt takes.
  static constexpr int32_t MAX_LABEL = 20;
  // The most UTF-8 bytes of label a record keeps.
  static constexpr int32_t MAX_LABEL_BYTES = 65000;

  StorehouseObject() = default;
  StorehouseObject(const rt::Ref<ObjectInfo>& info, double x, double y);
  explicit StorehouseObject(rt::EmptyTag) : ItemObject(rt::EmptyTag{}) {}
  // The item object's construction, a new empty inventory, the look's listener.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  // The players' name for it, or null.
  rt::String label;
  // The stored items; never replaced.
  rt::Ref<item::Inventory> inventory;
  // The look shown: true ("open") while the inventory holds nothing.
  bool opened = true;

  // Whether the open/close look is on (the item's "openAnim" is not "false").
  bool openAnimOn();

  rt::String getLabel() override;
  void setLabel(const rt::String& value) override;
  // Stores a different value and dispatches "change_label"; answers the value.
  rt::String set_label(const rt::String& value);
  // The inventory's "item_added": plays "open" or "close" when the content
  // went from something to nothing or back.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The placed item's animation for `name`.
  rt::String getAnim(const rt::String& name);
  // Opens the transfer window with the rename and collect buttons.
  void _onOperate(const rt::Ref<rt::Object>& player);
  // Opens the rename prompt.
  void _rename();
  // The prompt's result: empty clears the label; the message follows.
  void onRename(const rt::String& text);
  // Everything into the player's inventory, then a fresh window.
  void collect(const rt::Ref<rt::Object>& player);

  // Overrides.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  bool isBack() override;
  rt::Dynamic getWatchInventory() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void onOver(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  void playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version) override;
  rt::Dynamic getWeight() override;
  void doOperate(const rt::Ref<rt::Object>& player) override;
};

}  // namespace mining::world
