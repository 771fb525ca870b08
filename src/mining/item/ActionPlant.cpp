/*
 * Tests a plant's footprint and plants it through a function supplied by the action. `canPlace`
 * lets the constraints move the position first, then hands the result to a `PlacementCheck`, which
 * gathers one warning over several passes. Without a warning the moved position is returned;
 * otherwise the check may offer a corrected one. `onPlace` tests nothing itself, so it has to be
 * given a position that `canPlace` returned.
 */
#include "mining/item/ActionPlant.hpp"

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/item/PlacementCheck.hpp"
#include "mining/item/SimpleBuild.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::item::_Action {

using Check = placement_detail::PlacementCheck;

Plant::Plant(rt::Ref<mining::Player> p, rt::Ref<rt::Function> plant, rt::Ref<orvexfl::IXml> x, int32_t w, int32_t h,
             const rt::Ref<ItemInfo>& info)
    : AbstractBuild(std::move(p), x), doPlant(std::move(plant)), width(w), height(h) {
  // `x` was copied into the base, not moved, because it is still read here and for the sound.
  flags = Action::parseFlags(x, true);
  sfx = SimpleBuild::placeSound(info, x);
}

int32_t Plant::getWidth() { return width; }
int32_t Plant::getHeight() { return height; }

bool Plant::isWater(const rt::Ref<world::Area>& area, int32_t x, int32_t y) {
  if (!area) rt::throwNullReference();
  return Check::plantWater(*area, x, y);
}

void Plant::onPlace(int32_t x, int32_t y) {
  if (!sfx.isNull()) orvexfl::adv::sound::Sound::play(sfx);
  if (doPlant) rt::callFunction(rt::Dynamic(doPlant), {rt::Dynamic(player), rt::Dynamic(x), rt::Dynamic(y)});
}

rt::Ref<AbstractBuild::Point> Plant::canPlace(bool adjust, int32_t x, int32_t y, bool show) {
  static const rt::String kOverlapBlueprints("overlapBlueprints"), kOverlapStructures("overlapStructures"),
      kTrue("true");
  // A silent check leaves the lists of the last shown one untouched.
  if (show) reset();
  rt::Ref<world::Area> area = placeArea();
  rt::Ref<Point> p = checkPlaceConstraints(adjust, x, y, show);
  if (!p) return nullptr;
  if (!area) return nullptr;
  // Uses the position after the constraints, not the one passed in, since they may have moved it.
  Check check(*this, *area, p->x, p->y, width, height, show);
  int32_t f = flags;
  // A plant restricted to water must also be allowed there, so the two permissions are added. This
  // goes into a local copy and leaves `flags` as parsed.
  if (f & Action::UNDERWATER_ONLY) f |= Action::UNDERGROUND | Action::UNDERWATER;
  check.flags = f;
  check.structureRules = false;
  if (!(xml && xml->get(kOverlapBlueprints) == kTrue)) check.blueprints(Check::Slot::Overlap);
  check.cellsAndStructures(rt::Dynamic(), xml && xml->get(kOverlapStructures) == kTrue);
  check.roomCheck();
  if (check.warning == Check::Slot::None) return p;
  // The warning goes to the tested position, while the return value may be a different one: with
  // `adjust`, a refusal can still yield a place to use.
  if (show) showWarning(adjust, rt::Dynamic(Check::warningText(check.warning, false)), p->x, p->y);
  return check.correction(adjust);
}

}  // namespace mining::item::_Action

RT_REGISTER(mining::item::_Action::Plant, "com.tamsinvoll.mining.item._Action.Plant",
            mining::item::_Action::AbstractBuild)
void mining::item::_Action::Plant::__reflect(rt::ClassBuilder<Plant>& b) {
  using C = Plant;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Function>, rt::Ref<orvexfl::IXml>, int32_t, int32_t,
         rt::Ref<ItemInfo>>()
      .field("doPlant", &C::doPlant)
      .field("width", &C::width)
      .field("height", &C::height)
      .field("flags", &C::flags)
      .field("sfx", &C::sfx)
      .staticMethod("isWater", &C::isWater)
      .method("onPlace", &C::onPlace)
      .method("getWidth", &C::getWidth)
      .method("canPlace", &C::canPlace)
      .method("getHeight", &C::getHeight);
}
