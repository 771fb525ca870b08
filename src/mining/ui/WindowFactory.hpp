#pragma once
// The skin of window frames: `create` (w, h) hands out one WindowDrawable per
// rounded size (the base's cache); each draws the frame from the "window"
// sheet.

#include "orvexfl/AbstractDrawableFactory.hpp"

namespace mining::ui {

class WindowFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(WindowFactory)

  WindowFactory() = default;
  explicit WindowFactory(rt::EmptyTag) {}

  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

}  // namespace mining::ui
