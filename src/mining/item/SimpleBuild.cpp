/*
 * Decides whether a structure fits at a position and carries out the placing. canPlace narrows the
 * request through the inherited constraints, then hands the resulting point to a PlacementCheck
 * that gathers at most one warning, and turns that into a message and perhaps a corrected point.
 * onPlace does no checking of its own, so a caller should pass it a point that canPlace returned.
 */
#include "mining/item/SimpleBuild.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/PlacementInternal.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "mining/item/PlacementCheck.hpp"

namespace mining::item {

namespace pd = placement_detail;
using Check = placement_detail::PlacementCheck;

SimpleBuild::SimpleBuild(rt::Ref<mining::Player> p, rt::Ref<rt::Function> build, const rt::Ref<ItemInfo>& item,
                         rt::Ref<structure::StructureInfo> s, int32_t f, rt::Ref<orvexfl::IXml> x, rt::Dynamic ign)
    : AbstractBuild(std::move(p), x), doBuild(std::move(build)), struc(std::move(s)), flags(f), ignore(std::move(ign)) {
  // `x` is copied, not moved, into the base class because it is still needed here. The item serves
  // only to choose the sound and is not kept.
  sfx = placeSound(item, x);
}

rt::String SimpleBuild::placeSound(const rt::Ref<ItemInfo>& item, const rt::Ref<orvexfl::IXml>& x) {
  static const rt::String kPlace("place"), kSfx("sfx");
  using orvexfl::adv::sound::Sound;
  // This compares identity, not content: only the very element that defines the item skips the
  // "sfx" attribute test below.
  if (item && x && item->xml.get() == x.get()) return Sound::resolve(nullptr, rt::Dynamic(x), kPlace);
  if (x && x->exists(kSfx)) return x->get(kSfx);
  return Sound::resolve(nullptr, rt::Dynamic(x), kPlace);
}

int32_t SimpleBuild::getWidth() { return struc ? struc->width : 0; }
int32_t SimpleBuild::getHeight() { return struc ? struc->height : 0; }

void SimpleBuild::showWarning(bool adjust, const rt::Dynamic& text, int32_t x, int32_t y) {
  // The preview needs a structure to draw, so without one even an adjusting call falls back to the
  // plain warning.
  if (adjust && struc)
    Action::showPlaceWarning(player, pd::sheetOf(*struc), Action::getStructAnim(struc), x, y, text);
  else Action::showWarning(text);
}

void SimpleBuild::onPlace(int32_t x, int32_t y) {
  if (!sfx.isNull()) orvexfl::adv::sound::Sound::play(sfx);
  if (doBuild) rt::callFunction(rt::Dynamic(doBuild), {rt::Dynamic(player), rt::Dynamic(x), rt::Dynamic(y)});
}

rt::Ref<SimpleBuild::Point> SimpleBuild::canPlace(bool adjust, int32_t x, int32_t y, bool show) {
  static const rt::String kOverlapBlueprints("overlapBlueprints"), kOverlapText("structure_overlap"), kTrue("true");
  if (show) reset();
  // The constraints may answer with a different point, so everything below uses p and not the x
  // and y passed in.
  rt::Ref<Point> p = checkPlaceConstraints(adjust, x, y, show);
  if (!p) return nullptr;
  rt::Ref<world::Area> area = placeArea();
  // Without an area or a structure the placement is refused silently, even when `show` is set.
  if (!area || !struc) return nullptr;

  Check check(*this, *area, p->x, p->y, getWidth(), getHeight(), show);
  int32_t f = flags;
  // Flag 32 alone becomes 32 | 1 | 4 = 37, so the tests for underground and underwater apply as
  // well. The change is made on a local copy, and the `flags` field keeps its value.
  if (f & Action::UNDERWATER_ONLY) f |= Action::UNDERGROUND | Action::UNDERWATER;
  check.flags = f;
  check.structureRules = true;
  // Set before the cell walk below, which is where the back tiles are looked at.
  check.ignoreNoPlace = !ignore.isNull();

  if (!(xml && xml->get(kOverlapBlueprints) == kTrue)) check.blueprints(Check::Slot::Overlap);
  check.cellsAndStructures(ignore, /*overlapStructures=*/false);

  if (check.warning == Check::Slot::None) return p;
  if (show) {
    rt::Dynamic text;
    if (check.warning == Check::Slot::Overlap) {
      // The element may bring its own overlap text. The general one is used when there is no
      // element or its reference resolves to nothing.
      rt::Ref<orvex::common::mutables::Mutable> own =
          xml ? orvex::common::Lang::getTextFromTitle(xml->get(kOverlapText)) : nullptr;
      text = own ? rt::Dynamic(own) : rt::Dynamic(Check::warningText(Check::Slot::Overlap, true));
    } else {
      text = rt::Dynamic(Check::warningText(check.warning, true));
    }
    showWarning(adjust, text, p->x, p->y);
  }
  // A refusal can still yield a point, so a shown warning does not mean the result is null. The
  // correction is tried whether or not `show` is set.
  return check.correction(adjust);
}

}  // namespace mining::item

RT_REGISTER(mining::item::SimpleBuild, "com.tamsinvoll.mining.item.SimpleBuild",
            mining::item::_Action::AbstractBuild)
void mining::item::SimpleBuild::__reflect(rt::ClassBuilder<SimpleBuild>& b) {
  using C = SimpleBuild;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Function>, rt::Ref<ItemInfo>, rt::Ref<structure::StructureInfo>,
         int32_t, rt::Ref<orvexfl::IXml>, rt::Dynamic>()
      .field("doBuild", &C::doBuild)
      .field("struc", &C::struc)
      .field("flags", &C::flags)
      .field("ignore", &C::ignore)
      .field("sfx", &C::sfx)
      .method("getWidth", &C::getWidth)
      .method("getHeight", &C::getHeight)
      .method("showWarning", &C::showWarning)
      .method("canPlace", &C::canPlace)
      .method("onPlace", &C::onPlace);
}
