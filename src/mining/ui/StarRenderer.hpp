#pragma once
// The selectable icon of one solar system in the star-system navigation.
// It draws the system's "tile" ("star" without one; still, or playing its
// "animation" at "fps", 10 without it), the "renderOverlay" entry "star"
// over it, and a looping selection animation ("nav.star.select" of the tile
// "nav.star") at the icon's origin that shows only while the icon is
// selected. It stands at the system's "x", "y" (integers; absent ones 0).
//
// `bounds`, hover, click and canSelect are those of PlanetRenderer, with
// the system as the handler's item; the handler is held weakly.

#include "controls/Clickable.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/SolarSystem.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

class StarRenderer : public platform::display::Sprite, public controls::Clickable {
 public:
  RT_CLASS(StarRenderer)

  StarRenderer(const rt::Ref<world::SolarSystem>& star, const rt::Ref<rt::Object>& handler);
  explicit StarRenderer(rt::EmptyTag) {}

  rt::Ref<world::SolarSystem> star;
  rt::Ref<platform::geom::Rectangle> bounds;
  rt::Ref<tiles::render::StaticPlayAnimation> selector;

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }
  void set_handler(const rt::Ref<rt::Object>& h) { handler_ = h; }

  rt::Ref<platform::geom::Rectangle> getPos() override { return bounds; }
  void onHover(bool on) override;
  bool onClick() override;
  bool canSelect() override { return get_visible(); }

 private:
  rt::WeakRef<rt::Object> handler_;
};

}  // namespace mining::ui
