#pragma once
// The "X" button that closes a window: a Button whose looks come from the
// application's button factory (orvexfl.Application.button_factory, createBG
// and createHover asked with -1 x -1) with the constant label "X". onClick
// calls `close` on `closeable` by name and answers true.

#include "controls/Button.hpp"
#include "runtime/Dynamic.hpp"

namespace controls {

class CloseButton : public Button {
 public:
  RT_CLASS(CloseButton)

  CloseButton(const rt::Dynamic& closeable, double x, double y);

  rt::Dynamic closeable;

  bool onClick() override;
};

}  // namespace controls
