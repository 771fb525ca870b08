/*
 * Builds a fixed-size button for each contact and leaves it alone afterwards: create does all the
 * work and update is empty.
 */
#include "mining/ui/ContactRenderer.hpp"

#include "mining/ui/ContactButton.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

ContactRenderer::ContactRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> ContactRenderer::create(const rt::Dynamic& contact, double x, double y) {
  // The handler is resolved now and handed to the row, so it must be set before the rows are made;
  // a later set_handler does not reach existing rows. An item that is no pair gives a blank row.
  return rt::make<ContactButton>(handler_.lock(), contact.as<orvex::common::Pair>(), x, y, WIDTH,
                                 tiles::Tile::SIZE);
}

void ContactRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double ContactRenderer::getWidth() { return WIDTH; }

double ContactRenderer::getHeight(const rt::Dynamic&) { return tiles::Tile::SIZE; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::ContactRenderer, "com.tamsinvoll.mining.ui.ContactRenderer", rt::Object)
void mining::ui::ContactRenderer::__reflect(rt::ClassBuilder<ContactRenderer>& b) {
  using C = ContactRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &C::get_handler, &C::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
