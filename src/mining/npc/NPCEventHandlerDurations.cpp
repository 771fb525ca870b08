// Durations and bounds read from an element's attributes.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/npc/NPCEventHandlerInternal.hpp"

namespace mining::npc {

// Turns an element's attributes into frame counts and bounds. parseFrames takes the first of
// minutes, seconds and frames that is present, at 60 frames a second: seconds of 1.5 give 90, and
// none of the three gives 0. parseBounds evaluates its attributes as tile expressions and scales
// them by 16.
double NPCEventHandler::parseFrames(const rt::Dynamic& element) {
  static const rt::String kMinutes("minutes"), kSeconds("seconds"), kFrames("frames");
  if (ElementValue::exists(element, kMinutes)) return rt::parseFloat(ElementValue::attr(element, kMinutes).view()) * 3600;
  if (ElementValue::exists(element, kSeconds)) return rt::parseFloat(ElementValue::attr(element, kSeconds).view()) * 60;
  if (ElementValue::exists(element, kFrames)) return rt::parseFloat(ElementValue::attr(element, kFrames).view());
  return 0;
}

// The cast only serves to build the reference; parseFrames does nothing but read attributes
// through it.
double handler_detail::framesOf(const rt::Xml& x) {
  return NPCEventHandler::parseFrames(rt::Dynamic(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x))));
}

rt::Ref<orvex::common::Bounds2D_Int> NPCEventHandler::parseBounds(const rt::Dynamic& element,
                                                                  const rt::Ref<rt::DynStringMap>& vars) {
  // Each present attribute is a tile expression; absent sides are open.
  constexpr int32_t kOpen = 1 << 26;
  auto tile = [&](const char* name, bool& present) {
    const rt::String text(name);
    present = ElementValue::exists(element, text);
    if (!present) return 0;
    const double v = command_b::evaluated(ElementValue::attr(element, text), vars).toFloat();
    // A result that is not finite counts as tile 0, yet the side still counts as present and so is
    // not open.
    return command_b::nearestFrames(std::isfinite(v) ? v : 0);
  };
  bool hasH, hasFX, hasTX, hasFY, hasTY;
  const int32_t h = tile("height", hasH), fx = tile("fromX", hasFX), tx = tile("toX", hasTX);
  const int32_t fy = tile("fromY", hasFY), ty = tile("toY", hasTY);
  auto b = rt::make<orvex::common::Bounds2D_Int>();
  // kOpen is already in the scaled unit, so only the tile numbers are multiplied.
  b->min_x = hasFX ? fx * 16 : -kOpen;
  b->max_x = hasTX ? tx * 16 : kOpen;
  b->min_y = hasFY ? fy * 16 : -kOpen;
  // toY wins over height. With fromY 3 and height 2 the range is 48 to 80; height 2 alone leaves
  // the top open and ends at 32.
  b->max_y = hasTY ? ty * 16 : (hasH ? (hasFY ? fy + h : h) * 16 : kOpen);
  return b;
}

}  // namespace mining::npc
