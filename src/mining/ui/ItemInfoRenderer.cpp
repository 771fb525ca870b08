/*
 * Creates the rows of an item-definition list and tells the list how large they are. All rows
 * share one height, taken from the default font at the time of the call, so the item passed to
 * getHeight plays no part.
 */
#include "mining/ui/ItemInfoRenderer.hpp"

#include <cmath>

#include "mining/item/ItemInfo.hpp"
#include "mining/ui/ItemInfoRendererListButton.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"

namespace mining::ui {

ItemInfoRenderer::ItemInfoRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> ItemInfoRenderer::create(const rt::Dynamic& item, double x, double y) {
  // A null item casts to a null definition, which the button turns into its "none" row.
  return rt::make<_ItemInfoRenderer::ListButton>(rt::Ref<ItemInfoRenderer>(this), item.as<item::ItemInfo>(), x, y);
}

void ItemInfoRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ItemInfoRenderer::getWidth() { return WIDTH; }

double ItemInfoRenderer::getHeight(const rt::Dynamic&) { return lineHeight(); }

double ItemInfoRenderer::lineHeight() {
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  // Halves round up: 11.5 becomes 12, 11.4 becomes 11. Callers that divide by the result have to
  // handle the 0.
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemInfoRenderer, "com.tamsinvoll.mining.ui.ItemInfoRenderer", rt::Object)
void mining::ui::ItemInfoRenderer::__reflect(rt::ClassBuilder<ItemInfoRenderer>& b) {
  using R = ItemInfoRenderer;
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
