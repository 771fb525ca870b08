#pragma once
// The row of an ordinary recipe: the common row plus, on the second line,
// one icon per requirement from x 6 with its needed count (red while the
// local player holds fewer in the row's inventory, black otherwise); a
// requirement of count 0 shows its icon only and never dims the row. The
// step to the next ingredient is Tile.SIZE + 7 after a count of exactly 1,
// Tile.SIZE + 13 otherwise. The count at the top right is "x" + the number
// made when the recipe makes more than one item.
//
// `reqs` has one entry per requirement: its count text, or null.

#include "mining/ui/RecipeRendererListButton.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Array.hpp"

namespace mining::ui {

class RecipeButton : public _RecipeRenderer::ListButton {
 public:
  RT_CLASS(RecipeButton)

  RecipeButton() = default;
  // (handler, inventory, recipe, width, x, y).
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<item::Recipe>& recipe, int32_t width, double x, double y);

  rt::Ref<rt::Array<rt::Ref<orvexfl::TextSprite>>> reqs = rt::make<rt::Array<rt::Ref<orvexfl::TextSprite>>>();

  void updateEnabled() override;
  rt::Dynamic getElement() override;
  rt::String getCount() override;
  bool isEnabled();

 protected:
  // The common content, then the ingredient line.
  void drawContent() override;
};

}  // namespace mining::ui
