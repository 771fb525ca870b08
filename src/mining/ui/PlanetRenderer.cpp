/*
 * Builds the clickable icon of one planet and places it from the planet's XML. The constructor
 * does all the layout once: picture, script overlay and selection marker are added in that order,
 * which is also their drawing order, and then position, bounds and marker centre are worked out.
 * Hover and click are passed on to the handler together with the planet.
 */
#include "mining/ui/PlanetRenderer.hpp"

#include "mining/world/Planet.hpp"

#include <cmath>

#include "mining/structure/Structure.hpp"
#include "mining/ui/NavInternal.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

PlanetRenderer::PlanetRenderer(const rt::Ref<world::PlanetData>& planet, const rt::Ref<rt::Object>& handler)
    : planet(planet), handler_(handler) {
  const rt::Ref<orvexfl::IXml> xml = planet ? planet->xml : nullptr;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  rt::Ref<tiles::Tile> tile;
  if (xml && xml->exists(rt::String("tile"))) tile = tiles::Tile::get(xml->get(rt::String("tile")));
  // A tile can only have come from a non-null xml, so xml needs no further check inside. Without a
  // tile there is no picture, but the marker and bounds are still made.
  if (tile) {
    if (!xml->exists(rt::String("animation")))
      addChild(tiles::Tile::makeIcon(rt::Dynamic(tile)));
    else
      addChild(rt::make<tiles::render::StaticPlayAnimation>(tile, xml->get(rt::String("animation")),
                                                            nav_detail::fpsAttr(xml), true, nullptr));
  }
  // Added after the picture and before the marker, so an overlay covers the planet but not the
  // selection.
  const rt::Dynamic data = orvexfl::adv::ModHandler::getData(rt::String("renderOverlay"), rt::String("planet"));
  if (!data.isNull())
    if (auto overlay = rt::ByName::reflectField(data, rt::Atom("xml")).as<orvexfl::IXml>())
      structure::Structure::_addOverlay(overlay, planet, nullptr, nullptr, self, false, nullptr);
  selector = rt::make<tiles::render::StaticPlayAnimation>(tiles::Tile::get(rt::String("nav.select")),
                                                          rt::String("nav.select"), 10, true, nullptr);
  // Hidden from the start; onHover hands it to iconHover.
  selector->set_visible(false);
  addChild(selector);
  // Both offset pairs add up, a missing one counting as 0: offsetX 10 with orbitOffX -4 places the
  // icon at 6.
  double x = 0, y = 0;
  if (auto v = nav_detail::intAttr(xml, "offsetX")) x = *v;
  if (auto v = nav_detail::intAttr(xml, "offsetY")) y = *v;
  if (auto v = nav_detail::intAttr(xml, "orbitOffX")) x += *v;
  if (auto v = nav_detail::intAttr(xml, "orbitOffY")) y += *v;
  set_x(x);
  set_y(y);
  bounds = nav_detail::iconBounds(tile, x, y);
  // The selection animation's origin on the centre of the icon's rectangle,
  // rounded to the nearest pixel.
  selector->set_x(std::floor((bounds->x - x) + bounds->width * 0.5 + 0.5));
  // bounds includes the sprite's own position, which is subtracted because the marker is a child
  // of the sprite. With bounds y 40, sprite y 50 and height 33, the sum is -10 + 16.5 + 0.5, so
  // the marker sits at 7.
  selector->set_y(std::floor((bounds->y - y) + bounds->height * 0.5 + 0.5));
}

void PlanetRenderer::onHover(bool on) { nav_detail::iconHover(selector, handler_, rt::Dynamic(planet), on); }

// Returns true whatever the handler did with the click.
bool PlanetRenderer::onClick() {
  nav_detail::iconClick(handler_, rt::Dynamic(planet));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlanetRenderer, "com.tamsinvoll.mining.ui.PlanetRenderer", platform::display::Sprite)
void mining::ui::PlanetRenderer::__reflect(rt::ClassBuilder<PlanetRenderer>& b) {
  using C = PlanetRenderer;
  b.ctor<rt::Ref<world::PlanetData>, rt::Ref<rt::Object>>()
      .implements(controls::Clickable::__staticClass())
      .field("planet", &C::planet)
      .property("handler", &C::get_handler, &C::set_handler)
      .field("bounds", &C::bounds)
      .field("selector", &C::selector)
      .method("getPos", &C::getPos)
      .method("onHover", &C::onHover)
      .method("onClick", &C::onClick)
      .method("canSelect", &C::canSelect);
}
