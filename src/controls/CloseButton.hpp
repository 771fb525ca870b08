#pragma once
// The "X" button that closes a window: a Button whose looks come from the
// application's button factory (orvexfl.Application.button_factory, createBG
// and createHover asked with -1 x -1) with the constant label "X". onClick
// calls `close` on `closeable` by name and answers true.
// The button sits inside the window it closes, so a display object to close
// is held weakly (a back-pointer, like a child's parent): the window and its
// close button die together once the window is dropped. Any other closeable
// (a plain object with a `close` member) is held as given.

#include "controls/Button.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {

class CloseButton : public Button {
 public:
  RT_CLASS(CloseButton)

  CloseButton(const rt::Dynamic& closeable, double x, double y);

  // What the button closes (null once a weakly held window is gone).
  rt::Dynamic get_closeable() const;
  rt::Dynamic set_closeable(const rt::Dynamic& value);

  bool onClick() override;

 private:
  rt::WeakRef<rt::Object> window_;
  rt::Dynamic other_;
};

}  // namespace controls
