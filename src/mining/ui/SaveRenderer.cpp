/*
 * Makes each row of a save-slot list by handing the handler, slot number and position to a new
 * button, and leaves existing rows untouched on update.
 */
#include "mining/ui/SaveRenderer.hpp"

#include "mining/network/CloudSaveButton.hpp"
#include "mining/ui/AbstractSaveButton.hpp"

namespace mining::ui {

SaveRenderer::SaveRenderer(const rt::Ref<rt::Object>& handler, double w) : width(w), handler_(handler) {}

rt::Ref<platform::display::DisplayObject> SaveRenderer::create(const rt::Dynamic& slot, double x, double y) {
  // The handler is locked anew for each row, so the renderer itself never keeps it alive.
  return rt::make<network::CloudSaveButton>(handler_.lock(), slot.toInt(), x, y);
}

void SaveRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double SaveRenderer::getWidth() { return width; }

// The slot is ignored, so all rows share one height.
double SaveRenderer::getHeight(const rt::Dynamic&) { return AbstractSaveButton::rowHeight(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::SaveRenderer, "com.tamsinvoll.mining.ui.SaveRenderer", rt::Object)
void mining::ui::SaveRenderer::__reflect(rt::ClassBuilder<SaveRenderer>& b) {
  using C = SaveRenderer;
  // Repeats the header's default width; change both together.
  b.ctor<rt::Ref<rt::Object>, double>(rt::opt(130.0))
      .property("handler", &C::get_handler, &C::set_handler)
      .field("width", &C::width);
  controls::ListItemRenderer::reflectOn(b);
}
