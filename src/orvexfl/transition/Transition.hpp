#pragma once
// A modal window that sequences the screen (fades, waits, scenes that must
// finish, input locks). It has no background; shown with add() on the
// running application's transition layer (on top of it), closed with
// remove() (detach, then the window's onClose). As an open modal window it
// counts in the open-window count and so pauses the single-player world;
// being a LerpSprite it keeps animating meanwhile.
//
// Its clickable handler advances on a tap (autoAdvance); with nothing to
// select, a confirm reaches canSelect (true) and onEmptySelect, a cancel
// reaches onCancel, which forwards to onEmptySelect: a transition that does
// not override onCancel answers cancel exactly as confirm. The base
// onEmptySelect is remove().
//
// The constructor does not put the window on the display list. It takes the
// running application's container as the window's area (none without an
// application); add() needs the application.

#include <functional>

#include "controls/ClickableWindow.hpp"

namespace orvexfl::transition {

class Transition : public controls::ClickableWindow {
 public:
  RT_CLASS(Transition)

  Transition();

  void add();
  void remove();
  bool canSelect(const rt::Ref<rt::Object>& clickable) override;
  void onCancel() override;
  void onEmptySelect() override;

 protected:
  // Runs a completion callback at most once: the field is cleared before the
  // call, and the touch adapter's action-key flag is `actionKey` while it
  // runs, restored afterwards even when the callback throws.
  static void runOnce(rt::Ref<rt::Function>& func, bool actionKey);
  // A confirm on a fade that is shown: runs `complete`, closes the fade if it
  // is still shown, then passes on what `complete` threw.
  void completeThenClose(const std::function<void()>& complete);
};

}  // namespace orvexfl::transition
