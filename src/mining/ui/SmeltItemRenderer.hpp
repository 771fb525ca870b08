#pragma once
// The rows of a processing window's lists: a queued or finished unit's
// icon, name and count.
//
// Interim: only `incompleteIcon`, the icon of a recipe's result with the
// "incomplete" overlay: a sprite named "incomplete" holding the result's
// icon (empty when the recipe creates nothing); no overlay art yet.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {
class Recipe;
}  // namespace mining::item

namespace mining::ui {

class SmeltItemRenderer : public platform::display::Sprite {
 public:
  RT_CLASS(SmeltItemRenderer)
  SmeltItemRenderer() = default;
  explicit SmeltItemRenderer(rt::EmptyTag) {}

  static rt::Ref<platform::display::Sprite> incompleteIcon(const rt::Ref<item::Recipe>& recipe);
};

}  // namespace mining::ui
