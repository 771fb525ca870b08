/*
 * Builds the rows of a destination list: create turns an item into a LocationButton, sized by the
 * fixed WIDTH and by a height worked out here from the default font.
 */
#include "mining/ui/LocationRenderer.hpp"

#include <cmath>

#include "mining/ui/Location.hpp"
#include "mining/ui/LocationButton.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"

namespace mining::ui {

LocationRenderer::LocationRenderer(const rt::Ref<rt::Object>& handler) : handler_(handler) {}

rt::Ref<platform::display::DisplayObject> LocationRenderer::create(const rt::Dynamic& item, double x, double y) {
  // The button gets a strong reference made from the weak one; it is null once the handler is
  // gone.
  return rt::make<LocationButton>(handler_.lock(), item.as<Location>(), x, y, WIDTH, getHeight(item));
}

void LocationRenderer::update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) {}

double LocationRenderer::getWidth() { return WIDTH; }

double LocationRenderer::getHeight(const rt::Dynamic&) {
  // The item plays no part, so rows are equally high: a lineHeight of 11.5 gives floor(12.0) = 12,
  // and no default font gives 0.
  rt::Ref<orvex::common::mutables::Mutable> m = orvex::text::FontManager::defaultFont;
  rt::Ref<orvex::text::Font> f = m ? m->get().as<orvex::text::Font>() : nullptr;
  return f ? std::floor(f->lineHeight + 0.5) : 0;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::LocationRenderer, "com.tamsinvoll.mining.ui.LocationRenderer", rt::Object)
void mining::ui::LocationRenderer::__reflect(rt::ClassBuilder<LocationRenderer>& b) {
  using C = LocationRenderer;
  b.ctor<rt::Ref<rt::Object>>().property("handler", &C::get_handler, &C::set_handler);
  controls::ListItemRenderer::reflectOn(b);
}
