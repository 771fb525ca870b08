/*
 * Keeps the facts of one portal destination and composes the text for its row, made anew at each
 * getLabel call.
 */
#include "mining/ui/Location.hpp"

#include <cmath>
#include <string>

#include "mining/world/Area.hpp"
#include "orvex/common/mutable/Concat.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace mining::ui {

Location::Location(const rt::Ref<world::Area>& area, int32_t xPos, int32_t tile_y, bool enabled, bool at,
                   const rt::String& name)
    : area(area), xPos(xPos), tile_y(tile_y), enabled(enabled), at(at), name(name) {}

rt::Ref<orvex::common::mutables::Mutable> Location::getLabel() const {
  // Tests for null, not for empty: an empty name is shown as an empty label, without coordinates.
  if (!name.isNull()) return rt::make<orvex::common::mutables::Static>(rt::Dynamic(name));
  rt::Ref<orvex::common::mutables::Mutable> shown =
      area ? area->getDisplay() : rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("")));
  // Pixels become 16-pixel columns, rounded to the nearest with halves going up: xPos 39 gives 2,
  // xPos 40 gives 3. `tile_y` is already a row and is used unchanged.
  const int32_t column = static_cast<int32_t>(std::floor(xPos / 16.0 + 0.5));
  const std::string where = " (" + std::to_string(column) + ", " + std::to_string(tile_y) + ")";
  // Built on the area's own mutable rather than on a copy of its text. Without an area only the
  // coordinates remain, as in " (3, 7)".
  return rt::make<orvex::common::mutables::Concat>(shown, rt::String(where));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Location, "com.tamsinvoll.mining.ui.Location", rt::Object)
void mining::ui::Location::__reflect(rt::ClassBuilder<Location>& b) {
  using C = Location;
  b.ctor<rt::Ref<world::Area>, int32_t, int32_t, bool, bool, rt::String>()
      .field("area", &C::area)
      .field("xPos", &C::xPos)
      .field("tile_y", &C::tile_y)
      .field("enabled", &C::enabled)
      .field("at", &C::at)
      .field("name", &C::name)
      .method("getLabel", &C::getLabel);
}
