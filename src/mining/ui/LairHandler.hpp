#pragma once
// The row handler of a lair window's animal row: hovering the row shows
// the housed animal (or nothing) in the window's details pane, choosing it
// runs the lair's `selectAnimal` for the game's local player. It belongs
// to the window (the row's renderer holds it weakly) and points back at it
// weakly.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_Lair {

class LairWindow;

class Handler : public rt::Object {
 public:
  RT_CLASS(Handler)

  explicit Handler(const rt::Ref<LairWindow>& wnd);
  Handler();
  // Out of line: the window's class is only declared here.
  ~Handler() override;

  rt::Ref<LairWindow> get_wnd() const;
  void set_wnd(const rt::Ref<LairWindow>& w);

  bool isEnabled(const rt::Dynamic& row);
  void onHover(const rt::Dynamic& row);
  void onSelect(const rt::Dynamic& row);

 private:
  rt::WeakRef<LairWindow> wnd_;
};

}  // namespace mining::ui::_Lair
