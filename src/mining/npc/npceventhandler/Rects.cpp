// Rectangles read from an element's attributes.
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/Internal.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/Tile.hpp"

namespace mining::npc {

using handler_detail::attrOf;
using command_b::evaluated;

rt::Ref<platform::geom::Rectangle> NPCEventHandler::getRect(const rt::Dynamic& node,
                                                            const rt::Ref<rt::DynStringMap>& vars, int32_t scale) {
  if (scale < 0) scale = tiles::Tile::SIZE > 0 ? tiles::Tile::SIZE : 16;
  auto value = [&](const char* name, double absent) {
    const rt::String text = attrOf(node, name);
    if (text.isNull()) return absent;
    // A failure (reported), a result that is no number and one that is not
    // finite count 0: the rectangle always holds whole numbers.
    const rt::Dynamic r = evaluated(text, vars);
    const double v = r.isNumber() && std::isfinite(r.toFloat()) ? r.toFloat() : 0;
    return std::floor(v * scale + 0.5);
  };
  return rt::make<platform::geom::Rectangle>(value("x", 0), value("y", 0), value("width", 1), value("height", 1));
}

}  // namespace mining::npc
