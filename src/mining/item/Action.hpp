#pragma once
// One action an item offers: its id, the name shown in choice lists (the id
// when none is given) and its element (null for an action without one).
//
// Interim: the record, the availability test and the description; `use`
// records each call in `uses` (when a test has set it); a "build" or
// "place" action puts a tile item on the free cell ahead (`Use::place`) and
// answers whether it did; every other action reports the item as not used up, until the
// item-action dispatcher is built. The placement services the rules and the
// cursor use are real (flags, orbit object queries, warnings, highlights'
// fading); `placeStructure` is the interim structure placement.

#include <cstdint>
#include <functional>

#include "orvex/pack/Boundable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class Player;
}
namespace mining::world {
class Area;
}
namespace mining::structure {
class StructureInfo;
}
namespace lerps {
class LerpSpriteBase;
}
namespace orvexfl::ui {
class Popup;
}

namespace mining::item {

class Use;
class ItemInfo;

class Action : public rt::Object {
 public:
  RT_CLASS(Action)

  Action(rt::String id, rt::String name, rt::Ref<orvexfl::IXml> xml);
  explicit Action(rt::EmptyTag) {}

  rt::String id;
  rt::String name;
  rt::Ref<orvexfl::IXml> xml;

  // True without an element or an "enabled" attribute; otherwise "enabled"
  // run as a script with the variables, read as a Bool (a failing script is
  // reported and counts as false).
  bool conditionMet(const rt::Ref<rt::DynStringMap>& vars);
  // The "item.descriptions" text of the id, or null when there is none.
  rt::Ref<rt::Object> getDescription();

  // Every use run while not null (tests set it).
  static rt::Ref<rt::Array<rt::Ref<Use>>> uses;
  // Runs the prepared use; true when the item was used up.
  static bool use(const rt::Ref<Use>& use);

  // ---- placement services ----
  // Placement flag bits.
  static constexpr int32_t UNDERGROUND = 1;
  static constexpr int32_t ON_WATER = 2;
  static constexpr int32_t UNDERWATER = 4;
  static constexpr int32_t ON_GRASS = 8;
  static constexpr int32_t ON_AIR = 16;
  static constexpr int32_t UNDERWATER_ONLY = 32;
  static constexpr int32_t ALLOW_INTERIOR = 64;
  // The placement flags of an element: 1 underground="true", 2
  // onWater="true", 4 underwater="true", 8 onGrass (with `grassDefault` on
  // unless "false", else only "true"), 16 on_air="true", 32
  // underwater="only", 64 allowInterior="true". A null element gives the
  // defaults.
  static int32_t parseFlags(const rt::Ref<orvexfl::IXml>& xml, bool grassDefault);

  using ObjectVisit = std::function<bool(const rt::Ref<orvex::pack::Boundable>&)>;
  using TileVisit = std::function<bool(int32_t, int32_t)>;
  // The object query of the area's object layer over `rect` (the tile
  // visitor, when given, first sees every cell); in an orbit (definition
  // element "orbit") also over the paired station area (id + ".station",
  // or the id without it), when the player's registry holds it, with a copy
  // of the rectangle. A visitor answering true ends that pass.
  static void getObjectsOrbit(const rt::Ref<world::Area>& area, const platform::geom::Rectangle& rect,
                              const ObjectVisit& onObject, const TileVisit& onTile = nullptr, double overlap = 0);
  // By name: (area, rect, onObject, onTile, overlap), the visitors function values.
  static void _getObjectsOrbitDyn(const rt::Ref<world::Area>& area, const rt::Ref<platform::geom::Rectangle>& rect,
                                  const rt::Dynamic& onObject, const rt::Dynamic& onTile, double overlap);

  // The warning popup of the local player's screen, with the warning sound;
  // a warning still shown drops the next. Every text asked for is kept in
  // `warnings` while a test has set it.
  static void showWarning(const rt::Dynamic& text);
  // The warning shown now, or null.
  static rt::Ref<orvexfl::ui::Popup> warning;
  static rt::Ref<rt::DynArray> warnings;
  // The warning and a red flash of the structure's preview at (x, y) in the
  // player's area.
  static void showPlaceWarning(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& tile,
                               const rt::String& anim, int32_t x, int32_t y, const rt::Dynamic& text);
  // The preview animation of a structure definition: the animation its
  // "blueprint" attribute names, else "idle" (interim: powered previews
  // come with the structures).
  static rt::String getStructAnim(const rt::Ref<structure::StructureInfo>& info);
  // Keeps the sprite at alpha 0.5 for 30 frames, then `fade`.
  static void hold(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  // Alpha to 0 over 10 frames, then the sprite leaves its parent.
  static void fade(const rt::Ref<lerps::LerpSpriteBase>& sprite);

  // Interim placement of a structure (or a crop placed as one) through the
  // blueprint cursor; `buildInfo` is what is placed (the structure's or the
  // crop's definition, or the item whose action builds it). The area
  // constraints first; then a `SimpleBuild` over the definition, whose
  // placing builds the structure at the accepted spot and calls
  // `onPlaced`(structure). When the placement cannot start (a constraint
  // fails, no definition, no area renderer to show the cursor in) it traces
  // why, and `onCancelled` (when not null) and then `onFinished` run at once.
  // Otherwise the cursor opens at the player's position; a cancel runs
  // `onCancelled`, and every end runs `onFinished`.
  // `frames` is the length of the camera pan to the cursor (0: none).
  // Answers the cursor, or null when it could not start.
  static rt::Ref<rt::Object> placeStructure(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& buildInfo,
                                            const rt::Ref<structure::StructureInfo>& structureInfo,
                                            const rt::Ref<orvexfl::IXml>& element,
                                            const rt::Ref<rt::DynStringMap>& vars,
                                            const rt::Ref<rt::Function>& onPlaced,
                                            const rt::Ref<rt::Function>& onCancelled,
                                            const rt::Ref<rt::Function>& onFinished, int32_t frames = 0);
};

}  // namespace mining::item
