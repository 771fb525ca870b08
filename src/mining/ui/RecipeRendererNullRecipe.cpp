/*
 * Shows and enables the row that stands for no recipe, leaving the drawing and clicks to
 * ListButton.
 */
#include "mining/ui/RecipeRendererNullRecipe.hpp"

#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui::_RecipeRenderer {

void NullRecipe::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inv, int32_t width,
                           double x, double y, const rt::String& noneText) {
  // Set before the base construct, which draws the row at once and reads the text through getName.
  none = noneText;
  // The null recipe makes hovers and clicks report null to the handler.
  ListButton::construct(handler, inv, nullptr, width, static_cast<int32_t>(RecipeRenderer::lineHeight()), x, y);
  updateEnabled();
}

void NullRecipe::updateEnabled() { setEnabledLook(handlerEnables(rt::Dynamic())); }

rt::Dynamic NullRecipe::getName() {
  // Falls through to the common text both when `none` is null and when the lookup finds nothing
  // for it.
  if (!none.isNull())
    if (rt::Ref<orvex::common::mutables::Mutable> m = orvex::common::Lang::getTextFromTitle(none)) return rt::Dynamic(m);
  return rt::Dynamic(orvex::common::Lang::getText("common", "none"));
}

bool NullRecipe::isCentered() { return true; }

}  // namespace mining::ui::_RecipeRenderer

RT_REGISTER(mining::ui::_RecipeRenderer::NullRecipe, "com.tamsinvoll.mining.ui._RecipeRenderer.NullRecipe",
            mining::ui::_RecipeRenderer::ListButton)
void mining::ui::_RecipeRenderer::NullRecipe::__reflect(rt::ClassBuilder<NullRecipe>& b) {
  using N = NullRecipe;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, int32_t, double, double, rt::String>()
      .field("none", &N::none)
      .method("updateEnabled", &N::updateEnabled)
      .method("getName", &N::getName)
      .method("isCentered", &N::isCentered);
}
