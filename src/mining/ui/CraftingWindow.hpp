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

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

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
};

}  // namespace mining::ui
