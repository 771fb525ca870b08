#pragma once
// One concrete item: its definition, a per-item number (`value`) and an
// observable display name carrying the optional custom name.
//
// The value is the wear of a definition with a "durability" attribute (0 is
// new), the empty part of a storage item (0 is full), or a free number for
// actions and scripts. Every record stores it in 16 bits; the setters keep it
// within 0..65533 so that it never meets the item-data record's markers
// (0xFFFE, 0xFFFF) nor fails the 16-bit write. A definition's durability may
// be as high as 65535, so the wear of an unbreakable item may pass its
// durability (up to 0xFFFD); breakable items break when they reach it.
//
// The custom name is a parameter text ("p<id>,m<id>&Shown name"): the keys
// "p" (projectile, right overlay), "m" (modifier, right overlay), "l" (left
// overlay) and "t" (tile) are read here. A changed value dispatches
// "update_value"; a changed custom name makes `name` announce "updated".

#include <cstdint>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/ItemType.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {
class Element;
}
namespace platform::display {
class DisplayObjectContainer;
}
namespace mining::item {

class BaseInventory;
class ItemInfo;
namespace _Item {
class IconUpdater;
}

class Item : public rt::EventDispatcher, public ItemType {
 public:
  RT_CLASS(Item)

  // The highest value an item keeps: the item-data record reserves 0xFFFE and
  // 0xFFFF as markers.
  static constexpr int32_t MAX_VALUE = 0xFFFD;
  // Clamps v to 0..MAX_VALUE.
  static int32_t clampValue(int64_t v);

  // Throws a null-reference error for a null definition.
  Item(rt::Ref<ItemInfo> info, int32_t value, rt::String name);
  explicit Item(rt::EmptyTag) {}
  ~Item() override;

  rt::Ref<ItemInfo> info;
  int32_t value = 0;
  rt::Ref<ItemMutable> name;

  // "update_value": dispatched when the value changes.
  static rt::String UPDATE_VALUE;

  // ---- naming
  // The name observable (an ItemMutable).
  rt::Dynamic getName() override;
  // The raw custom name (parameters included), or null.
  rt::String getNameStr() const;
  // The same, under the name native callers use.
  rt::String getCustomName() const { return getNameStr(); }
  // Stores a different custom name and makes `name` announce it.
  void setName(const rt::String& customName);
  rt::Ref<ItemInfo> getInfo() override;
  // A name observable over `text` (or a Static of `fixed` when not null)
  // with the custom name.
  static rt::Ref<ItemMutable> _getName(const rt::Ref<orvex::common::mutables::Mutable>& text,
                                       const rt::String& customName, const rt::String& fixed = rt::String());
  // The definition's language text: "name" through Lang.getTextFromTitle,
  // else section "item.names" with the "name" attribute or the id.
  static rt::Ref<orvex::common::mutables::Mutable> langText(const rt::Ref<ItemInfo>& info);

  // ---- value
  // Stores a different value (clamped to 0..MAX_VALUE) and dispatches
  // "update_value".
  void setValue(int32_t v);
  // Wear for definitions with "durability" only: the inventory's changeValue
  // with the old and new value, then the new value (clamped to
  // 0..MAX_VALUE) when the amount is not 0.
  void increaseValue(const rt::Ref<BaseInventory>& inventory, int32_t amount);
  // The "durability" attribute as an integer; 0 when absent or unparsable.
  int32_t getDurability();
  // getDurability() - value.
  int32_t getFeed();
  // True when the inventory holds an item of this definition, custom name
  // and value; creates nothing.
  bool exists(const rt::Ref<BaseInventory>& inventory);

  // ---- display
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
  // The tile that stands for the item, or null.
  rt::Ref<rt::Object> getTile();
  static rt::Ref<platform::display::DisplayObject> _createIcon(const rt::Ref<ItemInfo>& info, int32_t value,
                                                                const rt::String& customName,
                                                                const rt::Ref<Item>& live);
  // This item's icon (as createIcon), with the updater that keeps it drawn
  // while it is on stage (a sprite of the world can then be given to another
  // item of the same look).
  rt::Ref<platform::display::DisplayObject> createLiveIcon(rt::Ref<_Item::IconUpdater>& updater);
  static void addIcon(const rt::Ref<platform::display::DisplayObjectContainer>& target,
                      const rt::Ref<ItemInfo>& info, int32_t value, const rt::String& customName);
  // "[icon=<id>]", with " name=<url-encoded custom name>" for a custom name.
  static rt::String getIconDisplay(const rt::Ref<ItemInfo>& info, const rt::String& customName);

  // ---- use
  rt::Ref<ItemInfo> getDefaultProjectile();
  // Runs the first available action of the definition for the player.
  void use(const rt::Ref<rt::Object>& player);

  // ---- record
  // u16 id length (0xFFFF: no item), id, u16 value, custom name string.
  static void write(const rt::Ref<rt::io::Output>& out, const rt::Ref<Item>& item);
  // Null for 0xFFFF or an unregistered id (reported, record consumed). The
  // name field exists from save version 32 on.
  static rt::Ref<Item> read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // A custom-name field; a name without "&" gets "&" in front.
  static rt::String readName(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::item
