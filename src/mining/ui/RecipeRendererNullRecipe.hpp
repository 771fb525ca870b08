#pragma once
// The one-line, centred row of a missing recipe (the "choose nothing" row):
// `none` resolved as a text reference, else "none" of section "common".
// Enabled while the handler's isEnabled(null) says so.

#include "mining/ui/RecipeRendererListButton.hpp"

namespace mining::ui::_RecipeRenderer {

class NullRecipe : public ListButton {
 public:
  RT_CLASS(NullRecipe)

  NullRecipe() = default;
  // (handler, inventory, width, x, y, none).
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory, int32_t width,
                 double x, double y, const rt::String& none);

  rt::String none;

  void updateEnabled() override;
  rt::Dynamic getName() override;
  bool isCentered() override;
};

}  // namespace mining::ui::_RecipeRenderer
