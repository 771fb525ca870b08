#pragma once
// A key hint of the game's widget kit: the key bound to a logical action
// ("select", "cancel") beside a text, which runs its callback when used.
// Interim: nothing is drawn (key art and text layout come with the widget
// kit); it keeps what it shows (action, text, colours, position) and `use`
// runs the callback as pressing the key would.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class KeyTooltip : public lerps::LerpSprite {
 public:
  RT_CLASS(KeyTooltip)

  KeyTooltip(rt::Ref<rt::Function> callback, rt::Ref<orvex::common::mutables::Mutable> text, rt::String key,
             double x, double y, int32_t color = 0xFFFFFF, int32_t bg = static_cast<int32_t>(0xFF000000u));
  explicit KeyTooltip(rt::EmptyTag) {}

  rt::Ref<rt::Function> callback;
  rt::Ref<orvex::common::mutables::Mutable> text;
  // The logical action whose key is shown.
  rt::String key;
  int32_t color = 0xFFFFFF;
  int32_t bg = 0;

  // Runs the callback (nothing without one).
  void use();
};

}  // namespace mining::ui
