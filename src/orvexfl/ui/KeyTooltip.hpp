#pragma once
// The key hint a world object shows while the player stands over it: the key
// bound to a named action beside an observable text, on the user-interface
// layer. With `back` set it goes to the back of its container (index 0).
//
// Interim: the key art and text layout come with the widget kit; this keeps
// what was asked (flag, key name, position, text) and joins the UI layer of
// an adventure application when one runs.

#include "lerp/LerpSprite.hpp"
#include "orvex/common/mutable/Mutable.hpp"

namespace orvexfl::ui {

class KeyTooltip : public lerps::LerpSprite {
 public:
  RT_CLASS(KeyTooltip)

  KeyTooltip(bool back, rt::String key, double x, double y, rt::Ref<orvex::common::mutables::Mutable> text);
  explicit KeyTooltip(rt::EmptyTag) {}

  bool back = false;
  // The action name whose key is shown ("select", ...).
  rt::String key;
  rt::Ref<orvex::common::mutables::Mutable> text;
};

}  // namespace orvexfl::ui
