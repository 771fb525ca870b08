#pragma once
// The radar of a window that follows one object: `_width` / `scale` by
// `_height` / `scale` world pixels centred every frame on the centre's bounds
// (`center.getBounds()`), at `scale` radar pixels per world pixel (1 / the
// "scale" attribute: a "scale" of 4 shows 4 world pixels per radar pixel).
// A radar centred on the local player (`player`) follows the player's
// vehicle while the player rides one. Structures and objects that the area's
// queries find in the window are drawn clipped to it; the tile layer is
// moved so that the window's corner sits at the radar's padding.
//
// Shows nothing (draws no tiles and no rectangles): a "scale" that is
// missing, not a number, 0 or less, and a centre that is null or no world
// thing (a script that failed or gave nothing). Such a radar is logged once,
// with its id, when it is made.
#include <cstdint>

#include "mining/ui/Radar.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::ui {

class CenterRadar : public Radar {
 public:
  RT_CLASS(CenterRadar)

  CenterRadar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables, const rt::String& id,
              const rt::Ref<orvexfl::ContainerSprite>& container, const rt::String& tileName,
              const rt::String& animation, int32_t padding, double scaleAttribute, const rt::Dynamic& centre);

  double scale = 0;
  rt::Dynamic center;
  bool player = false;

  double getScaleX() override { return scale; }
  double getScaleY() override { return scale; }
  bool canShow() override;

 protected:
  void collect(Sink& sink) override;

 private:
  // The centre's bounds, or null when it has none.
  orvex::pack::Boundable* centreThing() const;
  rt::Ref<platform::geom::Rectangle> query_;
};

}  // namespace mining::ui
