#pragma once
// The selection grid of a window or screen: keeps one control of its column
// set (`clickables`) selected, moves the selection one cell at a time on the
// logical controller's directions, pages it with Page Up / Page Down / Home /
// End, activates it on "select", reports "cancel" and selections of empty
// space to its owner (`listener`), and turns pointer presses, moves and
// releases into hover, selection and activation.
//
// Construction (listener, column set or null): a null set becomes a new
// empty ArrayClickableColumns; the handler's addListener becomes the set's
// add hook. The owner owns the handler, so the handler holds its listener
// weakly.
//
// init() registers tap ("tap"), press ("press") and modal ("release") on the
// logical controller (controls.Controller.instance) and key ("keyDown") on
// the stage, each with the priority orvexfl.Window.window_ct has then: a
// window opened later hears the controller first, and since every handler
// stops the controller's events only the topmost acts. With nothing
// selected it makes a first selection (never playing the move hook), then
// sets isInit. destroy() clears isInit and removes the four listeners; the
// selection and its hover look stay.
//
// "select" and "cancel" act on "press" (once per press), and on "tap"
// (repeating while held) only with autoAdvance. While a pointer holds a
// control down, taps are swallowed.
//
// Moves: columns never wrap; rows wrap (down from the last to row 0, up
// from row 0 to the last) unless allowLoop is off or the move clamps (the
// page keys always clamp). Sideways moves leave a wide control in one step
// and enter one at its leftmost column; a column's row offset (getYOffset)
// keeps the row's place on screen. A move onto a cell the column set
// refuses does nothing. globalOnMove runs after every move that changed the
// selection once the handler is started; globalOnSelect after every
// activation; globalOnCancel before the owner hears a cancel (only when
// there is an owner).
//
// Pointer hit test (getClickable): for each column whose container is
// visible, the stage point in the container's space; when the column set's
// inBounds accepts it, the last control whose top is at or above the point
// (so a point on a control's top edge hits it), when its bounds contain
// the point. The result is {x: column, y: row, clickable}.

#include <cstdint>
#include <vector>

#include "controls/ClickableColumns.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Event.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class ClickableHandler : public rt::Object {
 public:
  RT_CLASS(ClickableHandler)

  static inline const rt::Atom SELECT{"select"};
  static inline const rt::Atom CANCEL{"cancel"};
  static inline const rt::Atom TAP{"tap"};
  static inline const rt::Atom PRESS{"press"};
  static inline const rt::Atom RELEASE{"release"};
  static constexpr const char* CONTROLLER_CLASS = "com.tamsinvoll.controls.Controller";

  ClickableHandler(const rt::Ref<rt::Object>& listener, const rt::Ref<ClickableColumns>& clickables = nullptr);
  explicit ClickableHandler(rt::EmptyTag) {}

  rt::Ref<ClickableColumns> clickables;
  bool isInit = false;
  bool allowLoop = true;
  bool autoAdvance = false;
  rt::Ref<rt::Object> pressed;
  rt::Ref<rt::Object> selected;
  int32_t sel_x = 0;
  int32_t sel_y = 0;

  static rt::Ref<rt::Function> globalOnSelect;
  static rt::Ref<rt::Function> globalOnCancel;
  static rt::Ref<rt::Function> globalOnMove;
  static rt::Ref<platform::geom::Point> point;

  // The owner (an object offering Listener), or null.
  rt::Ref<rt::Object> get_listener() const { return listener_.lock(); }
  void set_listener(const rt::Ref<rt::Object>& l) { listener_ = l; }

  void init();
  void destroy();
  void moveSelection(int32_t dx, int32_t dy, bool clamp = false);
  bool setSelected(const rt::Ref<rt::Object>& clickable, int32_t column, int32_t row);
  void setSelectedItem(const rt::Ref<rt::Object>& clickable);
  void changeSelected();
  void doClick();
  // Handles "select" and "cancel" (the action as actionOf reads it).
  void checkSelect(const rt::Ref<rt::Event>& event);

  void tap(const rt::Ref<rt::Event>& event);
  void press(const rt::Ref<rt::Event>& event);
  void modal(const rt::Ref<rt::Event>& event);
  void key(const rt::Ref<platform::events::KeyboardEvent>& event);

  void down(const rt::Ref<orvexfl::events::TEvent>& event);
  void move(const rt::Ref<orvexfl::events::TEvent>& event);
  void up(const rt::Ref<orvexfl::events::TEvent>& event);
  void reset(const rt::Ref<orvexfl::events::TEvent>& event);
  // The hit under the pointer as {x, y, clickable}, or null.
  rt::Dynamic getClickable(const rt::Ref<orvexfl::events::TEvent>& event);

  void addListener();

  static int32_t lower_bound(const rt::Ref<ClickableList>& column, double y);

  // The action a controller event carries (its `key`); an event without a
  // `key` field names it by its type.
  static rt::String actionOf(const rt::Ref<rt::Event>& event);
  // The logical controller's dispatcher, or null while there is none.
  static rt::Ref<rt::EventDispatcher> controller();

 private:
  struct Hit {
    rt::Ref<rt::Object> clickable;
    int32_t x = 0;
    int32_t y = 0;
  };
  bool hitTest(const rt::Ref<orvexfl::events::TEvent>& event, Hit& out);
  void firstSelection();

  rt::WeakRef<rt::Object> listener_;
  std::vector<rt::Subscription> listening_;
};

}  // namespace controls
