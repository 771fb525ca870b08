#pragma once
// The crafting window of a station or a portable crafting item: the recipes
// its element lists, made from an inventory for a player, under a title.
// `make` picks the window for the element and opens it in the layer.
//
// Interim: no recipes are listed, nothing is drawn and nothing is crafted;
// the window keeps what it was made with (title, inventory, layer, player,
// recipe element, item definition) and answers `close` (off the parent, then
// `onClose` once). It does not refresh on "coins", "add_storage" or
// "listItem" yet. While a test has set `opened`, every window made is
// appended to it.
//
// The recipe collection of a station (`getRecipes`) and the fuel value of an
// item at a station (`getFuelForItem`) are complete.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace orvexfl {
class IXml;
}
namespace mining::item {
class ItemInfo;
}

namespace mining::ui {

class CraftingWindow : public platform::display::Sprite {
 public:
  RT_CLASS(CraftingWindow)

  CraftingWindow(const rt::Dynamic& title, const rt::Dynamic& inventory, const rt::Dynamic& layer,
                 const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& item);
  explicit CraftingWindow(rt::EmptyTag) {}

  // (title, inventory, layer, player, recipe element, item definition): the
  // crafting window over the element's recipes; the caller adds it.
  static rt::Ref<CraftingWindow> make(const rt::Dynamic& title, const rt::Dynamic& inventory,
                                      const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& xml,
                                      const rt::Dynamic& item);

  rt::Dynamic title;
  rt::Dynamic inventory;
  rt::Dynamic layer;
  rt::Dynamic player;
  rt::Dynamic xml;
  rt::Dynamic item;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<CraftingWindow>>> opened;

  // The recipes a station's definition lists for the player, in order: for
  // each child element named `elementName` ("recipe" when null), with "type"
  // every recipe `Recipe::getByType` gives for it (objects included unless
  // the child's "includeObjects" is "false"), with "id" the recipe of that
  // id when the child's own "available" script (if any) gives true (a
  // failing script is logged as "Script Error: ..."). Scripts see the
  // player's script variables. An iterator (hasNext/next) over the recipes.
  static rt::Ref<rt::Object> getRecipes(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                        const rt::String& elementName = rt::String());
  // The fuel units one unit of the item yields at the station: the `fuel`
  // of the first recipe `getRecipes` would list (for the "recipe" children)
  // whose fuel is at least 1 and whose first requirement is that item; 0
  // when there is none. The station's candidate recipes are indexed by item
  // once per definition and registry state, so only the scripts of the
  // item's own candidates run, in order, until one admits its recipe.
  static int32_t getFuelForItem(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                const rt::Ref<item::ItemInfo>& item);
};

}  // namespace mining::ui
