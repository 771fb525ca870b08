#pragma once
// The skin of labels, list rows and icon buttons: no visible background (with
// `stroke`, a one-pixel black outline) and a 0x9999FF highlight at half alpha
// while hovered (with `stroke`, outlined in black too). The default height is
// the engine's (the default font's rounded line height + 4). Drawables are
// cached per size and never dropped.

#include <cstdint>

#include "orvexfl/AbstractDrawableFactory.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"

namespace mining::ui {

namespace _LabelFactory {

class BGFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(BGFactory)

  explicit BGFactory(bool stroke) : stroke(stroke) {}
  explicit BGFactory(rt::EmptyTag) {}

  bool stroke = false;

  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

class HoverFactory : public orvexfl::AbstractDrawableFactory {
 public:
  RT_CLASS(HoverFactory)

  explicit HoverFactory(bool stroke) : stroke(stroke) {}
  explicit HoverFactory(rt::EmptyTag) {}

  bool stroke = false;

  rt::Ref<rt::Object> makeDrawable(double w, double h) override;
};

}  // namespace _LabelFactory

class LabelFactory : public orvexfl::DefaultButtonFactory {
 public:
  RT_CLASS(LabelFactory)

  static constexpr int32_t HOVER_COLOR = 0x9999FF;
  static constexpr double HOVER_ALPHA = 0.5;

  explicit LabelFactory(bool stroke);
  explicit LabelFactory(rt::EmptyTag) : orvexfl::DefaultButtonFactory(rt::EmptyTag{}) {}

  // The installed label skin, Main.label_factory; throws a null reference
  // when none is installed or it is no ButtonFactory.
  static orvexfl::ButtonFactory& skin();
};

}  // namespace mining::ui
