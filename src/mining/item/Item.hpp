#pragma once
// An item value: its definition, its 16-bit value (wear) and its custom name
// (a parameter text or null), with the shown name as an observable text.
//
// Interim: the fields and the icon helpers the definitions use; stacks,
// using and the icon's decorations come with the inventory layer.

#include "mining/item/ItemMutable.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class ItemInfo;

class Item : public rt::Object {
 public:
  RT_CLASS(Item)

  // The value keeps its low 16 bits.
  Item(rt::Ref<ItemInfo> info, int32_t value, rt::String customName);
  explicit Item(rt::EmptyTag) {}
  ~Item() override;

  rt::Ref<ItemInfo> info;
  int32_t value = 0;
  rt::Ref<ItemMutable> name;

  // The custom name (parameter text) the item carries, or null.
  rt::String getCustomName() const;

  // The icon sprite of an item value: the definition's icon for that custom
  // name (the durability and modifier decorations come with the inventory
  // layer); an empty sprite without a definition.
  static rt::Ref<platform::display::DisplayObject> _createIcon(const rt::Ref<ItemInfo>& info, int32_t value,
                                                                const rt::String& name, const rt::Dynamic& option);
  // The icon tag "[icon=<id>]", with " name=<url-encoded name>" for a name.
  static rt::String getIconDisplay(const rt::Ref<ItemInfo>& info, const rt::String& name);
};

}  // namespace mining::item
