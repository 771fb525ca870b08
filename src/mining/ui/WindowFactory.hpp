#pragma once
// The skin of window frames: `create` (w, h) hands out one WindowDrawable per
// rounded size (the base's cache); each draws the frame from the "window"
// sheet.

#include "orvexfl/AbstractDrawableFactory.hpp"

namespace platform::display {
class DisplayObject;
}

namespace mining::ui {

class WindowFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(WindowFactory)

  WindowFactory() = default;
  explicit WindowFactory(rt::EmptyTag) {}

  rt::Ref<rt::Object> makeDrawable(double w, double h) override;

  // A w x h panel at (0, 0) from the installed skin, Main.window_factory (a
  // native DrawableFactory, or any object answering `create(w, h)` by name);
  // null without a skin or when the skin makes no drawable.
  static rt::Ref<platform::display::DisplayObject> panel(double w, double h);
};

}  // namespace mining::ui
