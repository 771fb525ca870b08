#pragma once
// The radar of a whole orbit: the full width and height of the orbit of the
// area's planet (`area.planet.orbit`, in tiles) squeezed into the radar's
// inner rectangle. Rectangles that cross the orbit's left or right edge wrap
// round to the other side (one that sticks out on both sides wraps on the
// left only); one wholly above the top is left out and one starting above it
// is cut at 0; the bottom is not clipped. Every structure of the area's
// structure list and every object of its object list is drawn, in list
// order. An area without a planet, a planet without an orbit, or an orbit
// of no width or height shows nothing.
#include <cstdint>

#include "mining/ui/Radar.hpp"

namespace mining::world {
class Orbit;
}

namespace mining::ui {

class OrbitRadar : public Radar {
 public:
  RT_CLASS(OrbitRadar)

  OrbitRadar(const rt::Ref<rt::Xml>& xml, const rt::Ref<rt::DynStringMap>& variables, const rt::String& id,
             const rt::Ref<orvexfl::ContainerSprite>& container, const rt::String& tileName,
             const rt::String& animation, int32_t padding);

  double getScaleX() override;
  double getScaleY() override;
  bool canShow() override;

 protected:
  void collect(Sink& sink) override;

 private:
  // The shown area's orbit, or null.
  world::Orbit* orbit() const;
};

}  // namespace mining::ui
