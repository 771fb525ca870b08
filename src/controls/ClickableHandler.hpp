#pragma once
// Turns the confirm and cancel of the controller into calls of a clickable
// window. This build carries the selection check that the transitions rely
// on; the clickables themselves, their navigation and the wiring to the
// controller's inputs come with the full GUI toolkit.
//
// checkSelect(event): the event's type names the controller action.
// "cancel" runs the global cancel hook (`onGlobalCancel`, when set) and then
// the window's onCancel; "select" selects the selected clickable when there
// is one, else calls the window's onEmptySelect when its canSelect() answers
// true. press(event) runs the check only when nothing is selected and
// `autoAdvance` is false; tap(event) only when nothing is selected, the
// input is not a direction ("up", "down", "left", "right") and `autoAdvance`
// is true.
//
// The global navigation hooks globalOnSelect, globalOnCancel and
// globalOnMove (functions without arguments, null at start) are installed
// by the application layer to play the navigation sounds; the navigation
// grid (with the full toolkit) calls them when it selects, cancels and
// moves; this build only holds them.

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class ClickableWindow;

class ClickableHandler : public rt::Object {
 public:
  RT_CLASS(ClickableHandler)

  static inline const rt::Atom SELECT{"select"};
  static inline const rt::Atom CANCEL{"cancel"};

  explicit ClickableHandler(ClickableWindow* window);
  explicit ClickableHandler(rt::EmptyTag) {}

  bool autoAdvance = false;
  // The selected clickable (an object offering select()), or null.
  rt::Ref<rt::Object> selected;
  // Run on every cancel before the window's own onCancel.
  static rt::Ref<rt::Function> onGlobalCancel;
  static rt::Ref<rt::Function> globalOnSelect;
  static rt::Ref<rt::Function> globalOnCancel;
  static rt::Ref<rt::Function> globalOnMove;

  void checkSelect(const rt::Ref<rt::Event>& event);
  void press(const rt::Ref<rt::Event>& event);
  void tap(const rt::Ref<rt::Event>& event);
  // Hooked to and unhooked from input with the window (ClickableWindow init/destroy).
  void init();
  void destroy();
  bool get_active() const { return active_; }

  rt::Ref<ClickableWindow> window() const;

 private:
  rt::WeakRef<ClickableWindow> window_;  // the window owns its handler
  bool active_ = false;
};

}  // namespace controls
