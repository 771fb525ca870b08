#pragma once
// Helpers shared by the navigation windows and their icons (SolarSystemNav,
// StarSystemNav, PlanetRenderer, StarRenderer): the integer and number
// attributes of a definition, the rectangle a tile's icon covers, and the
// captions of a text group.

#include <cmath>
#include <optional>
#include <string>

#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::nav_detail {

// The integer attribute `name` of a definition, or nothing when it is
// absent. Text that does not parse counts as 0 and is logged with the
// definition's id.
std::optional<int32_t> intAttr(const rt::Ref<orvexfl::IXml>& xml, const char* name);

// The animation rate "fps" of an icon: 10 without it; text that is not a
// number above 0 is logged with the definition's id and counts as 10.
double fpsAttr(const rt::Ref<orvexfl::IXml>& xml);

// The rectangle the icon of `tile` covers when its sprite stands at (x, y):
// the frame's size at the tile's draw offsets (plus the frame's own offsets
// on a sheet built from images). An empty rectangle without a tile or sheet.
rt::Ref<platform::geom::Rectangle> iconBounds(const rt::Ref<tiles::Tile>& tile, double x, double y);

// Builds the captions of the "textGroup" entry `id`, in document order:
// each "text" child through Scene.makeText, handed to `add` with its "id"
// (null when it has none). Nothing without the entry.
void eachText(const char* id, const rt::Ref<rt::Function>& add);

// An icon under the pointer or leaving it: shows or hides its selection
// and tells its window, held weakly, which entry is under the pointer
// (none when `on` is false).
void iconHover(const rt::Ref<platform::display::DisplayObject>& selector, const rt::WeakRef<rt::Object>& handler,
               const rt::Dynamic& entry, bool on);

// An icon clicked: tells its window, held weakly, that `entry` was chosen.
void iconClick(const rt::WeakRef<rt::Object>& handler, const rt::Dynamic& entry);

}  // namespace mining::ui::nav_detail
