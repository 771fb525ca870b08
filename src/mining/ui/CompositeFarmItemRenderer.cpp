/*
 * Makes the rows of a product list, each a ListButton of fixed size. It keeps only a weak link to
 * the handler and passes that on to every row it creates, while clicks, hovering and redrawing are
 * left to the rows.
 */
#include "mining/ui/CompositeFarmItemRenderer.hpp"

#include "mining/item/CompositeFarmItem.hpp"
#include "mining/ui/CompositeFarmItemRendererListButton.hpp"

namespace mining::ui {

CompositeFarmItemRenderer::CompositeFarmItemRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> CompositeFarmItemRenderer::create(const rt::Dynamic& item, double x,
                                                                            double y) {
  // A null item stays null through the cast and gives the harvest-all row. The handler is locked
  // at this moment, so set it before rows are created: a later set_handler does not reach existing
  // rows.
  return rt::make<_CompositeFarmItemRenderer::ListButton>(handler_.lock(), item.as<item::CompositeFarmItem>(), x, y);
}

void CompositeFarmItemRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double CompositeFarmItemRenderer::getWidth() { return WIDTH; }

double CompositeFarmItemRenderer::getHeight(const rt::Dynamic&) { return HEIGHT; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::CompositeFarmItemRenderer, "com.tamsinvoll.mining.ui.CompositeFarmItemRenderer", rt::Object)
void mining::ui::CompositeFarmItemRenderer::__reflect(rt::ClassBuilder<CompositeFarmItemRenderer>& b) {
  using R = CompositeFarmItemRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &R::get_handler, &R::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
