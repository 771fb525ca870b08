#pragma once
// The repair station window of a station or a portable repair item: the
// worn items of an inventory that the element's rules mend, for a player,
// under a title.
//
// Interim: nothing is listed, drawn or mended; the window keeps what it was
// made with (title, inventory, player, element, item definition) and
// answers `close` (off the parent, then `onClose` once). While a test has
// set `opened`, every window made is appended to it.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class RepairWindow : public platform::display::Sprite {
 public:
  RT_CLASS(RepairWindow)

  RepairWindow(const rt::Dynamic& title, const rt::Dynamic& inventory, const rt::Dynamic& player,
               const rt::Dynamic& xml, const rt::Dynamic& item);
  explicit RepairWindow(rt::EmptyTag) {}

  rt::Dynamic title;
  rt::Dynamic inventory;
  rt::Dynamic player;
  rt::Dynamic xml;
  rt::Dynamic item;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  static rt::Ref<rt::Array<rt::Ref<RepairWindow>>> opened;
};

}  // namespace mining::ui
