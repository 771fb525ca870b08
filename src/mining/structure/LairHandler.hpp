#pragma once
// The row handler of a lair window's animal row: hovering the row shows
// the housed animal (or nothing) in the window's details pane, choosing it
// runs the lair's `selectAnimal` for the game's local player.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace mining::structure::_Lair {

class LairWindow;

class Handler : public rt::Object {
 public:
  RT_CLASS(Handler)

  explicit Handler(const rt::Ref<LairWindow>& wnd);
  Handler() = default;

  rt::Ref<LairWindow> wnd;

  bool isEnabled(const rt::Dynamic& row);
  void onHover(const rt::Dynamic& row);
  void onSelect(const rt::Dynamic& row);
};

}  // namespace mining::structure::_Lair
