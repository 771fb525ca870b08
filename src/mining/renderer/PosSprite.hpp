#pragma once
// One sprite that crosses the sky along an arc once a day (sun, moon, planet),
// or, without a sprite, only the path of a sun that answers sunlight queries.

#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::renderer {

class PosSprite : public rt::Object {
 public:
  RT_CLASS(PosSprite)

  // Fills the record from a "tile" element: "rise", "set", "pathTop" (0 when
  // absent), "pathHeight" (64 when absent), dir="left", sun="true".
  PosSprite(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Ref<rt::Xml>& element, double width,
            double height);
  explicit PosSprite(rt::EmptyTag) {}

  rt::Ref<platform::display::DisplayObject> sprite;
  double rise = 0;
  double set = 0;
  double width = 0;
  double height = 0;
  bool left = false;
  double pathHeight = 64;
  double top = 0;
  bool sun = false;

  // The path's duration in hours (set - rise, past midnight when below 0).
  double duration() const;
  // Where the path stands at an hour: 0 at the rise, 1 at the set, outside
  // 0..1 while below the horizon (mirrored for a right-to-left path).
  double progress(double hour) const;
  // (2g - 1)^2 of the progress g: 0 at the top of the arc, 1 at the horizon.
  double level(double hour) const;
};

}  // namespace mining::renderer
