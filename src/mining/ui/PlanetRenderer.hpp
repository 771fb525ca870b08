#pragma once
// The selectable icon of one planet in the solar-system navigation. It draws
// the planet entry's "tile" (still, or playing its "animation" at "fps",
// 10 without it), the "renderOverlay" entry "planet" over it, and a looping
// selection animation ("nav.select") that shows only while the icon is
// selected, centred on the icon's rectangle. It stands at "offsetX" +
// "orbitOffX", "offsetY" + "orbitOffY" (integers; absent ones count 0).
//
// `bounds` is what the selection grid sees: the tile's frame at the icon's
// place when it was made (empty without a tile); it does not follow later
// moves. Hover and click reach the handler (the window, held weakly so the
// icon does not keep its window alive) as ItemHandler onHover(entry or
// null) and onSelect(entry). canSelect is the icon's visibility.

#include "controls/Clickable.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/PlanetData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

class PlanetRenderer : public platform::display::Sprite, public controls::Clickable {
 public:
  RT_CLASS(PlanetRenderer)

  PlanetRenderer(const rt::Ref<world::PlanetData>& planet, const rt::Ref<rt::Object>& handler);
  explicit PlanetRenderer(rt::EmptyTag) {}

  rt::Ref<world::PlanetData> planet;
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
