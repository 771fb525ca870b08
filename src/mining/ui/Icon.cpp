/*
 * Makes the cells of an item grid, all of one fixed size; the factory keeps no list of them and
 * only passes its handler on.
 */
#include "mining/ui/Icon.hpp"

#include "mining/ui/ItemValueRendererIconButton.hpp"

namespace mining::ui {

Icon::Icon(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> Icon::create(const rt::Dynamic& item, double x, double y) {
  // If the handler is already gone, the cell is still made, with a null handler.
  return rt::make<_ItemValueRenderer::IconButton>(handler_.lock(), item, x, y);
}

void Icon::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double Icon::getWidth() { return WIDTH; }

double Icon::getHeight(const rt::Dynamic&) { return HEIGHT; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::Icon, "com.tamsinvoll.mining.ui.Icon", rt::Object)
void mining::ui::Icon::__reflect(rt::ClassBuilder<Icon>& b) {
  using R = Icon;
  b.ctor<rt::Ref<rt::Object>>()
      .property("handler", &R::get_handler, &R::set_handler);
  // Adds the renderer interface's own members, so only the handler is listed above.
  controls::ListItemRenderer::reflectOn(b);
}
