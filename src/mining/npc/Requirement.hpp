#pragma once
// The game's one condition record, read from an element whose name is its
// kind: "item" (items held), "kill" (enemies killed), "dig" (tiles dug),
// "flag" (a state flag set), "var" (a state variable's value), "area" (an
// area known to the player), "location" (standing in a tile rectangle of an
// area), "object" (an object of a definition in the player's area) and
// "script" (an expression's value). It names an identifier (and an
// alternate one of the same kind, whose amount adds to it) and a required
// count. Quests, recipes, blueprints, item definitions and dismantling read
// their costs as these records; quests share a recipe's records.
//
// It answers how much a player has (`getCount`), whether that suffices
// (`isMet`), takes item costs out of an inventory (`useResources`) and shows
// itself in cost lists through the item lists' row contract (`Iconable`:
// `getName`, `createIcon`, `getElement`).
//
// Broken input counts as unmet: a "script" that fails counts 0 (reported as
// "Script Error: ..."), a "location" bound that is not a number never
// contains anyone, and `isMet` with neither a player nor an inventory is
// logged and false. A "count" that is not an integer reads 0, so such a
// requirement is always met.

#include <cstdint>

#include "mining/item/Iconable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {
class BaseInventory;
class ItemInfo;
}  // namespace mining::item

namespace mining::npc {

class Requirement : public rt::Object, public item::Iconable {
 public:
  RT_CLASS(Requirement)

  Requirement() = default;
  Requirement(rt::String type, rt::String name, rt::String id, int32_t count, bool hidden);

  // Fields in their script-visible order.
  rt::String type;       // the kind (the element's name; "item" for createItem)
  rt::String name;       // "name": a text reference for display, or null
  rt::String id;         // what the kind counts
  rt::String alternate;  // a second identifier of the kind, or null
  int32_t count = 1;     // the amount required
  bool hidden = false;   // "hidden" is "true": lists do not reveal it
  rt::Ref<orvexfl::IXml> xml;  // the element read, null for createItem
  // Not seen by scripts: the item (or alternate) was not registered yet
  // when a load read the record (see fromDefinition); the item was still
  // missing when the load ended, so the record is given up.
  bool awaitingItem = false;
  bool missingItem = false;

  // Reads one element. With `vars` "id" is evaluated as a text and "count"
  // as an integer expression; without, "count" is parsed (0 when it is not
  // an integer, 1 when absent). Unless "defineLater" is "true", "item",
  // "kill" and "dig" need a registered id (an "item" without one logs
  // "No item: " + id) and keep "alternate" only when it is registered too.
  // Null for those and for an unknown kind. A node that is not an element
  // throws the XML access's error.
  static rt::Ref<Requirement> fromXML(const rt::Ref<orvexfl::IXml>& xml,
                                      const rt::Ref<rt::DynStringMap>& vars = nullptr);
  static rt::Ref<Requirement> fromXML(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& vars = nullptr);
  // Reads a requirement of a definition (a recipe) without variables. While
  // a data load is under way, an "item" naming an item (or an alternate)
  // that is not registered yet is kept unlogged, awaiting the end of the
  // load: a later mod or file of the same load may still define it. The
  // owner calls `settle` then. Outside a load it reads as fromXML.
  static rt::Ref<Requirement> fromDefinition(const rt::Ref<orvexfl::IXml>& xml);
  // Checks again what the record awaited when the load ends: an alternate
  // still unknown is dropped, an item still unknown logs "No item: " + id
  // (once) and the record is given up. True while the record stands.
  bool settle();
  // Removes from the list every record `settle` gives up; how many.
  static int32_t settleAll(const rt::Ref<rt::Array<rt::Ref<Requirement>>>& list);
  // An "item" record of the definition (fuel and repair costs); a null
  // definition is logged and gives null.
  static rt::Ref<Requirement> createItem(const rt::Ref<item::ItemInfo>& info, int32_t count = 1, bool hidden = false);
  // The list icon of a tile-like source (anything answering getTileWidth
  // and getTileHeight), fitted into 16 x 12 pixels, placed and scaled as the
  // element's "offsetX", "offsetY", "tileScale", "animation" and "fps" say.
  // Null for a null source.
  static rt::Ref<platform::display::DisplayObject> makeIcon(const rt::Dynamic& icon, const rt::Dynamic& frame,
                                                            const rt::Ref<orvexfl::IXml>& xml);
  // Whether the player (its vehicle when it rides one) stands in the area
  // of that id, with its rounded tile position inside the rectangle.
  static bool _inLocation(const rt::Ref<rt::Object>& player, const rt::String& areaId, int32_t x, int32_t y,
                          int32_t width, int32_t height);

  // The amount the player has, of `id` and `alternate` together (plus one
  // for each equipped with "allowEquipped").
  int32_t getCount(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory);
  // The amount of one identifier. Items count in the inventory only (0
  // without one); every other kind without a player is `count`.
  int32_t _getCount(const rt::Ref<rt::Object>& player, const rt::String& identifier,
                    const rt::Ref<item::BaseInventory>& inventory);
  // getCount >= count; without an inventory the player's storehouse
  // inventory counts.
  bool isMet(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory = nullptr);
  // Takes count x times items of an "item" record (the shortfall from the
  // alternate item) unless "consume" is "false".
  void useResources(const rt::Ref<item::BaseInventory>& inventory, int32_t times = 1);
  // Whether the element says the items stay with the player ("consume" is
  // "false").
  bool keepsItems();

  // Iconable: the display text (an observable text), the list icon (or
  // null) and the item's damage element (or null).
  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;

 private:
  static rt::Ref<Requirement> read(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::DynStringMap>& vars,
                                   bool awaitItems);
};

}  // namespace mining::npc
