#pragma once
// What the sources of `Action` share (`mining::item::action_detail`):
// showing a prompt or window on the game's UI layer, the language texts of
// refusals and the tile of a pixel coordinate. Included by those sources only.

#include <cmath>
#include <cstdint>

#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::item::action_detail {

// Layer of the UI container that windows and prompts of item actions go on.
constexpr int32_t kPromptLayer = 2;

// The game's UI container, or null when no application runs.
inline rt::Ref<orvexfl::ContainerSprite> uiContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

// Shows a prompt or window on the prompt layer of the running game; kept
// nowhere when no application runs (tests without one).
inline void showOnUI(const rt::Ref<platform::display::DisplayObject>& d) {
  if (!d || !orvexfl::Application::instance) return;
  rt::Ref<orvexfl::ContainerSprite> container = orvexfl::Application::instance->container;
  if (container) container->addDisplay(d, kPromptLayer);
}

// floor(v / 16 + 0.5): the tile of a pixel coordinate.
inline int32_t tileOf(double v) { return static_cast<int32_t>(std::floor(v / 16.0 + 0.5)); }

inline rt::Ref<orvex::common::MutableString> text(const char* section, const char* key) {
  return orvex::common::Lang::getText(rt::String(section), rt::String(key));
}

}  // namespace mining::item::action_detail
