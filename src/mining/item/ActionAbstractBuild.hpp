#pragma once
// The base of every placement rule: decides whether what an item action (or
// a script) wants to put into the world may go at a pixel position, may
// move that position, shows why a position is refused and finally places.
// Its kinds are `SimpleBuild` (a structure), `_Action::Build` (a structure
// as a blueprint) and `_Action::Plant` (a plant).
//
// Shared here:
// - the area constraints of a definition (`checkAreaConstraints`: every
//   "areaConstraint" child must have its "enabled" script give true) and the
//   position constraints (`checkPlaceConstraints`: the "constraint" children,
//   all of them in and-mode, the first that holds with constraints="or");
// - the highlights of refused cells and blocking structures in the area
//   renderer (each fades in, holds and fades out on its own, about 50
//   frames), with the lists that keep one structure from being highlighted
//   twice during a check (`reset`);
// - the default warning (`Action::showWarning`).
//
// Positions are pixels of the area; y is the top of the tile row on which
// the placed thing stands. A script error in a constraint is reported
// ("Script Error: ...") and counts as a null result.

#include <cstdint>

#include "mining/Player.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {
class Area;
}
namespace mining::structure {
class StructureInfo;
}

namespace mining::item::_Action {

class AbstractBuild : public rt::Object {
 public:
  RT_CLASS(AbstractBuild)

  AbstractBuild(rt::Ref<mining::Player> player, rt::Ref<orvexfl::IXml> xml);
  explicit AbstractBuild(rt::EmptyTag) {}

  using Point = orvex::display::IPoint2D;

  // The player for whom the rule places (its area, its script variables).
  rt::Ref<mining::Player> player;
  // The element that asks for the placement.
  rt::Ref<orvexfl::IXml> xml;
  // What the current interactive check has highlighted already; null until
  // the first `reset`.
  rt::Ref<rt::DynArray> __objects;
  rt::Ref<rt::DynArray> __structures;

  // ---- overridable, in slot order ----
  // Size in pixels of the thing placed. Abstract here.
  virtual int32_t getWidth();
  virtual int32_t getHeight();
  // Shows a refusal: here the plain warning popup (`Action::showWarning`).
  virtual void showWarning(bool adjust, const rt::Dynamic& text, int32_t x, int32_t y);
  // The position to place at (possibly moved), or null. Abstract here.
  virtual rt::Ref<Point> canPlace(bool adjust, int32_t x, int32_t y, bool show);
  // Places at an accepted position. Abstract here.
  virtual void onPlace(int32_t x, int32_t y);

  // True when every "areaConstraint" child of xml holds for the player
  // (null: scripts run without player variables). The first that fails
  // shows its "fail" text (a text reference) as a warning.
  static bool checkAreaConstraints(const rt::Ref<mining::Player>& player, const rt::Ref<orvexfl::IXml>& xml);
  // The position after the "constraint" children, or null when refused.
  // Scripts see "x", "y", "tile_x", "tile_y", "width" and "height".
  rt::Ref<Point> checkPlaceConstraints(bool adjust, int32_t x, int32_t y, bool show);
  // Starts an interactive check: both highlight lists become empty.
  void reset();
  // Highlights a blocking structure of definition `info` standing at (x, y)
  // pixels (its base row): a reddish copy of its preview, or a red box for a
  // definition without an image.
  void _showErrorStructure(const rt::Ref<mining::structure::StructureInfo>& info, int32_t x, int32_t y);
  // Highlights a refused cell (tile coordinates) with a red square.
  void showErrorTile(int32_t tx, int32_t ty);

  // The area placed into: the ridden vehicle's area, else the player's.
  rt::Ref<mining::world::Area> placeArea() const;
  // Whether `list` holds `value` (by identity).
  static bool listed(const rt::Ref<rt::DynArray>& list, const rt::Dynamic& value);

  // A new variable map for the constraint scripts of the player (none: the
  // engine's base variables only).
  static rt::Ref<rt::DynStringMap> scriptVars(const rt::Ref<mining::Player>& player);
  // Runs a constraint element's own text (its first child's value, unescaped)
  // for its effects. An element whose first child is another element has no
  // script.
  static void runElementScript(const rt::Xml& element, const rt::Ref<rt::DynStringMap>& vars);

 private:
  void setPositionVars(const rt::Ref<rt::DynStringMap>& vars, int32_t x, int32_t y);
};

}  // namespace mining::item::_Action
