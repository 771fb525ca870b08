#pragma once
// The placement rule of a structure: whether the structure's footprint and
// the row under it fit at a position, and the place sound and the build
// callback when it is placed.
//
// A check (`canPlace`) runs, in order: the position constraints of the
// element; blueprints in the footprint (unless overlapBlueprints="true");
// every cell of the footprint and of the ground row (support, grass or
// water under it; water, open air, solid tiles, closed cells, "no_place"
// back tiles and the bounds of an orbit in it; back walls inside
// interiors); then every structure whose inner bounds meet the footprint
// (not `ignore`, not back="true", not remove="false"). One warning is kept
// (a blocking structure or blueprint always leaves the overlap text). A
// refused position may be corrected sideways, with `adjust`, when the
// nearest free place lies less than half the structure's width away (to
// the right first).
//
// Placement flags (`Action::parseFlags`): 1 underground, 2 onWater, 4
// underwater, 8 onGrass, 16 on_air, 32 underwater="only" (also 1 and 4),
// 64 allowInterior.

#include <cstdint>

#include "mining/Player.hpp"
#include "mining/item/ActionAbstractBuild.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class ItemInfo;

class SimpleBuild : public _Action::AbstractBuild {
 public:
  RT_CLASS(SimpleBuild)

  SimpleBuild(rt::Ref<mining::Player> player, rt::Ref<rt::Function> doBuild, const rt::Ref<ItemInfo>& item,
              rt::Ref<structure::StructureInfo> struc, int32_t flags, rt::Ref<orvexfl::IXml> xml, rt::Dynamic ignore);
  explicit SimpleBuild(rt::EmptyTag) : AbstractBuild(rt::EmptyTag{}) {}

  // Called by `onPlace` with (player, x, y); may be null.
  rt::Ref<rt::Function> doBuild;
  rt::Ref<structure::StructureInfo> struc;
  int32_t flags = 0;
  // A structure that never blocks (the one an upgrade replaces); while set,
  // "no_place" back tiles do not refuse either.
  rt::Dynamic ignore;
  // The place sound, or null.
  rt::String sfx;

  int32_t getWidth() override;
  int32_t getHeight() override;
  // With `adjust` the warning flashes the structure's preview at the
  // position; without, a plain warning.
  void showWarning(bool adjust, const rt::Dynamic& text, int32_t x, int32_t y) override;
  rt::Ref<Point> canPlace(bool adjust, int32_t x, int32_t y, bool show) override;
  // Plays the place sound, then doBuild(player, x, y).
  void onPlace(int32_t x, int32_t y) override;

  // The place sound of an element: `Sound.resolve` of "place" when the
  // element is the item's own definition; else its "sfx" attribute; else
  // `Sound.resolve` of "place".
  static rt::String placeSound(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& xml);
};

}  // namespace mining::item
