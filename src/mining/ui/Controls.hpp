#pragma once
// The controls screen: rebinding the game's actions, one page for the
// keyboard with the mouse (device 0) and one for the gamepad (device 1).
// A list window of 7 rows by 4 cells of 46 x 16 (ControlRenderer): the 22
// rebindable actions of `keys`, then reset, the device row, ok, two empty
// cells and cancel. Cells report their names: the action, "device",
// "reset.action", "ok.action", "cancel.action".
//
// Every edit goes to `controls`, a working copy of the shown page's live
// bindings (a new map, the key objects shared). Opening, switching the page
// and reset run the controller's repair (validateControls) on the copy, so
// the repair happens before any capture: a key the player binds afterwards
// is never taken back by it, and ok stores the copy as the player left it.
// Selecting an action opens the key capture (_Controls::SetKey). Each change
// is announced as a "key_changed" KeyEvent on the screen; the rows follow it.
//
// ok (accept): the copy becomes the handler's live set of the page's device,
// both live sets are stored under "controls" and the store is flushed; then
// the handler is set back to the device it had, through setDevice from the
// "no device" marker -2, so it releases every held control and announces
// "controls_changed". When scripts have locked device changes
// (canChangeDevice false) the lock is lifted for that one call, so the
// handler is never left without a device. cancel, or the controller's
// cancel, closes the screen and drops the copy.
//
// `capturing` names the action whose capture runs (null otherwise); its row
// hides its key image meanwhile.

#include <cstdint>

#include "controls/ControlHandler.hpp"
#include "controls/ItemHandler.hpp"
#include "controls/ListWindow.hpp"
#include "orvexfl/controls/ControlSettings.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class Controls : public controls::ListWindow, public controls::ItemHandler {
 public:
  RT_CLASS(Controls)

  static constexpr double CELL_WIDTH = 46;
  static constexpr double CELL_HEIGHT = 16;
  static constexpr int32_t ROWS = 7;
  static constexpr int32_t COLUMNS = 4;
  // The handler's device while accept swaps the live set.
  static constexpr int32_t NO_DEVICE = -2;

  // Built on `parent` (the application's container, where the caller adds it).
  explicit Controls(const rt::Ref<rt::Object>& parent);

  int32_t device = 0;
  rt::Ref<orvexfl::bindings::ControlSettings> controls;
  rt::String capturing;

  // The rebindable actions in screen order.
  static rt::Ref<rt::Array<rt::String>> keys;

  void onSelect(const rt::Dynamic& item) override;
  void onHover(const rt::Dynamic& item) override;
  bool isEnabled(const rt::Dynamic& item) override;

  void accept();
  void nextDevice();
  void reset();

  // Announces a change on the screen.
  void changed(const rt::String& action, const rt::Ref<orvexfl::bindings::AbstractKey>& value);
  // The key bound to `action` in the working copy, or null.
  rt::Ref<orvexfl::bindings::AbstractKey> keyOf(const rt::String& action) const;
  // The controller's handler, or null without a controller.
  static rt::Ref<controls::ControlHandler> handler();
  // The rebindable actions as first defined.
  static rt::Ref<rt::Array<rt::String>> defaultKeys();

 private:
  // A fresh working copy of the live set of `device`, repaired.
  void copyLive();
  void repair();
};

}  // namespace mining::ui
