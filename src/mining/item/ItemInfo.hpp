#pragma once
// An item definition: its id and its definition element (with an optional
// "name" attribute). Definitions live in a static registry keyed by id.
//
// Interim: the registry, the lookups and the loader, and `_createIcon` as a
// plain tile icon; placeable items' object definitions, tooltips, item
// actions and the icon's frame, badges and scaling come with the item layer.

#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class ItemInfo : public rt::Object {
 public:
  RT_CLASS(ItemInfo)

  // ==== definition ====
  ItemInfo() = default;
  explicit ItemInfo(const rt::Ref<rt::Xml>& xml);
  explicit ItemInfo(rt::String id) : id(std::move(id)) {}

  rt::String id;
  rt::Ref<rt::Xml> xml;

  // The definition element's attribute (null without an element).
  rt::String get_attr(const rt::String& name) const;

  static rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> items;

  // The definition of that id; a non-empty unknown id logs
  // "No Item found: " + id and raises the game's missing-definition flag.
  static rt::Ref<ItemInfo> get(const rt::String& id);
  // The same lookup without a message.
  static rt::Ref<ItemInfo> _get(const rt::String& id);
  // Registers a definition ("Overwrite Item: " + id when the id is taken).
  static rt::Ref<ItemInfo> loadItem(const rt::Ref<rt::Xml>& xml);
  static void add(const rt::Ref<ItemInfo>& item);
  // Whether an item is registered under the id and its definition says
  // powered="true" (cables and powered rails).
  static bool isPowered(const rt::String& id);
  static void reset();
  // Raises the game's missing-definition flag (the game shell's static
  // "error", reached by name; nothing when the shell is not linked).
  static void raiseMissing();
  // A sprite drawing the tile (anything that draws a tile) as an item icon;
  // an empty sprite for null.
  static rt::Ref<platform::display::DisplayObject> _createIcon(const rt::Dynamic& tile);
  // ==== end definition ====

  // ==== parameters ====
  // ==== end parameters ====

  // ==== icons ====
  // ==== end icons ====

  // ==== modifiers ====
  // ==== end modifiers ====

  // ==== durability ====
  // The "durability" attribute as an integer; 0 when absent or unreadable
  // (the item does not wear).
  int32_t getDurability();
  // ==== end durability ====

  // ==== actions ====
  // ==== end actions ====

  // ==== info ====
  // ==== end info ====

  // ==== effect-texts ====
  // ==== end effect-texts ====

  // ==== info-lines ====
  // ==== end info-lines ====

};

}  // namespace mining::item
