/*
 * Draws one solar system as a clickable star and passes hover and click, with the system as the
 * item, to the handler through the shared icon helpers. The constructor stacks the icon, an
 * optional mod overlay and the selection marker, then places the whole sprite.
 */
#include "mining/ui/StarRenderer.hpp"

#include "mining/world/Planet.hpp"

#include "mining/structure/Structure.hpp"
#include "mining/ui/NavInternal.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ByName.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

StarRenderer::StarRenderer(const rt::Ref<world::SolarSystem>& star, const rt::Ref<rt::Object>& handler)
    : star(star), handler_(handler) {
  const rt::Ref<orvexfl::IXml> xml = star ? star->xml : nullptr;
  const rt::Ref<platform::display::DisplayObjectContainer> self(this);
  // A system without its own "tile" uses the tile "star". With an "animation" attribute the tile
  // plays that animation, otherwise it is a still icon; if the tile is not found, no icon is added
  // but the rest is still built.
  const rt::String tileName =
      xml && xml->exists(rt::String("tile")) ? xml->get(rt::String("tile")) : rt::String("star");
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(tileName);
  if (tile) {
    if (!xml || !xml->exists(rt::String("animation")))
      addChild(tiles::Tile::makeIcon(rt::Dynamic(tile)));
    else
      addChild(rt::make<tiles::render::StaticPlayAnimation>(tile, xml->get(rt::String("animation")),
                                                            nav_detail::fpsAttr(xml), true, nullptr));
  }
  // Data registered under "renderOverlay" for "star" applies to each star renderer, not to one
  // system; its "xml" field describes what is drawn over the icon.
  const rt::Dynamic data = orvexfl::adv::ModHandler::getData(rt::String("renderOverlay"), rt::String("star"));
  if (!data.isNull())
    if (auto overlay = rt::ByName::reflectField(data, rt::Atom("xml")).as<orvexfl::IXml>())
      structure::Structure::_addOverlay(overlay, star, nullptr, nullptr, self, false, nullptr);
  // Added last so the marker lies above the icon and overlay, and hidden until the star is
  // hovered.
  selector = rt::make<tiles::render::StaticPlayAnimation>(tiles::Tile::get(rt::String("nav.star")),
                                                          rt::String("nav.star.select"), 10, true, nullptr);
  selector->set_visible(false);
  addChild(selector);
  // A missing coordinate counts as 0. The same x and y place the sprite and its bounds, so the
  // clickable area matches the drawn star.
  double x = 0, y = 0;
  if (auto v = nav_detail::intAttr(xml, "x")) x = *v;
  if (auto v = nav_detail::intAttr(xml, "y")) y = *v;
  set_x(x);
  set_y(y);
  bounds = nav_detail::iconBounds(tile, x, y);
}

void StarRenderer::onHover(bool on) { nav_detail::iconHover(selector, handler_, rt::Dynamic(star), on); }

bool StarRenderer::onClick() {
  nav_detail::iconClick(handler_, rt::Dynamic(star));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StarRenderer, "com.tamsinvoll.mining.ui.StarRenderer", platform::display::Sprite)
void mining::ui::StarRenderer::__reflect(rt::ClassBuilder<StarRenderer>& b) {
  using C = StarRenderer;
  b.ctor<rt::Ref<world::SolarSystem>, rt::Ref<rt::Object>>()
      .implements(controls::Clickable::__staticClass())
      .field("star", &C::star)
      .property("handler", &C::get_handler, &C::set_handler)
      .field("bounds", &C::bounds)
      .field("selector", &C::selector)
      .method("getPos", &C::getPos)
      .method("onHover", &C::onHover)
      .method("onClick", &C::onClick)
      .method("canSelect", &C::canSelect);
}
