/*
 * Connects the two navigation windows: a click opens the star-system window above the solar-system
 * one, and the system chosen there comes back through a callback into changeSystem. The button
 * itself is an animation that onHover shows and hides.
 */
#include "mining/ui/StarNavClickable.hpp"

#include "mining/world/Planet.hpp"

#include "mining/ui/NavInternal.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "mining/ui/StarSystemNav.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_SolarSystemNav {

StarNavClickable::StarNavClickable(const rt::Ref<SolarSystemNav>& window)
    : tiles::render::StaticPlayAnimation(tiles::Tile::get(rt::String("star.select")), rt::String("star.select"), 10,
                                         true, nullptr),
      system_(window) {
  set_visible(false);
  // Taken once, from the tile and the sprite's position at construction; moving the sprite later
  // does not move the rectangle getPos returns.
  bounds = nav_detail::iconBounds(tiles::Tile::_get(rt::String("star.select")), get_x(), get_y());
}

bool StarNavClickable::onClick() {
  rt::Ref<orvexfl::ContainerSprite> c =
      orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
  rt::Ref<SolarSystemNav> window = system_.lock();
  // Without an application container or once the window is gone, nothing opens, yet the click
  // still returns true.
  if (!c || !window) return true;
  // The callback is handed to another window, so it holds this one weakly and does not keep it
  // alive after it has closed.
  rt::WeakRef<SolarSystemNav> weak(window);
  // The choice switches the window underneath, while it is still there.
  auto change = rt::nativeFunction([weak](rt::Args a) {
    if (rt::Ref<SolarSystemNav> w = weak.lock()) w->changeSystem(rt::arg(a, 0).as<world::SolarSystem>());
    return rt::Dynamic();
  });
  c->addDisplay(rt::make<StarSystemNav>(rt::Ref<rt::Object>(c), window->system, change), 3);
  return true;
}

}  // namespace mining::ui::_SolarSystemNav

RT_REGISTER(mining::ui::_SolarSystemNav::StarNavClickable, "com.tamsinvoll.mining.ui._SolarSystemNav.StarNavClickable",
            tiles::render::StaticPlayAnimation)
void mining::ui::_SolarSystemNav::StarNavClickable::__reflect(rt::ClassBuilder<StarNavClickable>& b) {
  using C = StarNavClickable;
  b.ctor<rt::Ref<SolarSystemNav>>()
      .implements(controls::Clickable::__staticClass())
      .property("system", &C::get_system, &C::set_system)
      .field("bounds", &C::bounds)
      .method("getPos", &C::getPos)
      .method("onHover", &C::onHover)
      .method("onClick", &C::onClick)
      .method("canSelect", &C::canSelect);
}
