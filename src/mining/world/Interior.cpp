/*
 * Fills an interior's area id, positions and offsets from one XML element, all in the constructor.
 * Tile attributes pass through `tilePixels` and offsets through `plainInt`; both turn missing or
 * unreadable numbers into 0, so such a definition still loads.
 */
#include "mining/world/Interior.hpp"

#include <cmath>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

namespace {

bool has(const rt::Xml& e, const char* name) { return e.exists(rt::String(name)); }

// Two nulls lead to 0 here: an absent attribute, and text the parser finds no integer in.
int32_t plainInt(const rt::String& text) {
  if (text.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(text);
  return n.isNull() ? 0 : n.toInt();
}

}  // namespace

int32_t Interior::tilePixels(const rt::String& text) {
  if (text.isNull()) return 0;
  const double v = rt::Std::parseFloat(text);
  if (!std::isfinite(v)) return 0;
  // Rounds to the nearest pixel, halves upward: "2.5" gives floor(40.5) = 40, "-0.5" gives
  // floor(-7.5) = -8.
  return static_cast<int32_t>(std::floor(16.0 * v + 0.5));
}

Interior::Interior(const rt::Ref<rt::Xml>& element) {
  if (!element) rt::throwString(rt::kNullObjectReference);
  const rt::Xml& e = *element;
  area = e.get(rt::String("area"));
  enterX = tilePixels(e.get(rt::String("enterX")));
  enterY = tilePixels(e.get(rt::String("enterY")));
  // The entry position must be read before this. The default depends on the attribute's presence,
  // so an unreadable `operateX` gives 0, not `enterX`.
  operateX = has(e, "operateX") ? tilePixels(e.get(rt::String("operateX"))) : enterX;
  operateY = has(e, "operateY") ? tilePixels(e.get(rt::String("operateY"))) : enterY;
  exitX = has(e, "exitX") ? tilePixels(e.get(rt::String("exitX"))) : 0;
  exitY = has(e, "exitY") ? tilePixels(e.get(rt::String("exitY"))) : 0;
  offsetX = plainInt(e.get(rt::String("offsetX")));
  offsetY = plainInt(e.get(rt::String("offsetY")));
}

RT_REGISTER(Interior, "com.tamsinvoll.mining.world.Interior", rt::Object)
void Interior::__reflect(rt::ClassBuilder<Interior>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("area", &Interior::area)
      .field("enterX", &Interior::enterX)
      .field("enterY", &Interior::enterY)
      .field("operateX", &Interior::operateX)
      .field("operateY", &Interior::operateY)
      .field("exitX", &Interior::exitX)
      .field("exitY", &Interior::exitY)
      .field("offsetX", &Interior::offsetX)
      .field("offsetY", &Interior::offsetY)
      .staticMethod("tilePixels", &Interior::tilePixels);
}

}  // namespace mining::world
