// Durations and regions read from an element's attributes.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "runtime/Std.hpp"

namespace mining::npc {

double NPCEventHandler::parseFrames(const rt::Dynamic& element) {
  static const rt::String kMinutes("minutes"), kSeconds("seconds"), kFrames("frames");
  if (ElementValue::exists(element, kMinutes)) return rt::parseFloat(ElementValue::attr(element, kMinutes).view()) * 3600;
  if (ElementValue::exists(element, kSeconds)) return rt::parseFloat(ElementValue::attr(element, kSeconds).view()) * 60;
  if (ElementValue::exists(element, kFrames)) return rt::parseFloat(ElementValue::attr(element, kFrames).view());
  return 0;
}

double handler_detail::framesOf(const rt::Xml& x) {
  return NPCEventHandler::parseFrames(rt::Dynamic(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x))));
}

rt::Ref<orvex::common::Bounds2D_Int> NPCEventHandler::parseBounds(const rt::Dynamic& element,
                                                                  const rt::Ref<rt::DynStringMap>& vars) {
  constexpr int32_t kFar = 100000;
  // Tiles to pixels, halves up; a value past 32 bits (or not a number)
  // goes through the runtime's one conversion.
  auto pixels = [&](const char* name, int32_t& edge) {
    const rt::String key(name);
    if (!ElementValue::exists(element, key)) return false;
    edge = rt::floatToInt(std::floor(evalFloat(ElementValue::attr(element, key), vars) * 16 + 0.5));
    return true;
  };
  int32_t left = -kFar, right = kFar, top = -kFar, bottom = kFar, v = 0;
  // The edge above row 0, negated as 32-bit integers wrap (a height whose
  // pixels are the least integer stays that integer).
  if (pixels("height", v)) bottom = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
  if (pixels("fromX", v)) left = v;
  if (pixels("toX", v)) right = v;
  if (pixels("fromY", v)) top = v;
  if (pixels("toY", v)) bottom = v;
  // Edges are kept as read (the rectangle's corner and size are its left
  // and top edge and their distances to the right and bottom ones), so a
  // right edge left of the left one gives a negative width.
  auto b = rt::make<orvex::common::Bounds2D_Int>();
  b->min_x = left;
  b->min_y = top;
  b->max_x = right;
  b->max_y = bottom;
  return b;
}

}  // namespace mining::npc
