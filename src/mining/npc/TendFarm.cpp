/*
 * Runs an idle NPC that alternates between work visits and harvests, driven by the counter `hoe`.
 * While it is above zero, idle steps send the NPC to a random column of a work structure or farm,
 * and arriving there lowers it. At zero the NPC claims a ripe farm, walks to it, harvests one slot
 * and starts counting again. The claim is stored on the farm itself, so that farmhands in one area
 * spread out, and it has to be released whenever the walk is dropped. A separate timer harvests
 * without any walk.
 */
#include "mining/npc/TendFarm.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/FarmBase.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Event.hpp"
#include "runtime/Math.hpp"

namespace mining::npc {

namespace {
const rt::String kFarm("farm");
const rt::String kTendFarmId("id");
const rt::String kOperate("operate");
const rt::String kDisableAway("disableAway");
const rt::String kHoe("hoe");

constexpr int32_t kTendFarmTile = 16;

// Rounds to the nearest tile instead of cutting off: 23 pixels give 1.4375 + 0.5, so tile 1, while
// 24 pixels give tile 2.
int32_t column(double pixels) { return static_cast<int32_t>(std::floor(pixels / kTendFarmTile + 0.5)); }

// The NPC definition's XML view, or null.
rt::Ref<orvexfl::IXml> definition(const rt::Ref<NPC>& n) {
  return n && n->info ? n->info->xml : nullptr;
}

// The area the local player stands in, or null. The game's `player` is a
// field scripts may set to any object: such an object's "area" is read by
// name.
rt::Ref<world::Area> localPlayerArea() {
  rt::Ref<Main> app = Main::running();
  if (!app || !app->player) return nullptr;
  if (rt::Ref<Player> p = rt::as<Player>(app->player)) return p->getArea();
  return rt::ByName::scriptField(rt::Dynamic(app->player), rt::Atom("area")).as<world::Area>();
}

// Compares object identity; a missing structure or NPC counts as not claimed.
bool claimedBy(const rt::Ref<structure::Structure>& s, const rt::Ref<NPC>& n) {
  return s && n && s->toHarvestBy.lock().get() == static_cast<rt::Object*>(n.get());
}
}  // namespace

rt::Ref<rt::Function> TendFarm::random;

// Keeps the result at or above 0 and below 1 even when a script supplies the function, so that a
// width multiplied by it never reaches the column past the end.
double TendFarm::draw() {
  const double r = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(r >= 0)) return 0;  // NaN and negatives
  return r < 1 ? r : 0.999999999;
}

TendFarm::TendFarm(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  hoe = HOE_ACTIONS;
  loc = rt::Dynamic();
  harvestCt = 0;
  farmFrames = 0;
  frames = 0;
  // The job's own element wins over the NPC definition; the two are not merged. With neither, the
  // farm set stays empty and no structure passes `isFarm`.
  rt::Ref<orvexfl::IXml> source = xml ? rt::Ref<orvexfl::IXml>(xml) : definition(npc);
  farmIds = rt::make<rt::StringMap<bool>>();
  if (!source) return;
  // The source's own value and its child elements add up, and a repeated id is stored once.
  if (source->exists(kFarm)) farmIds->set(source->get(kFarm), true);
  rt::Dynamic children = source->elementsNamed(kFarm);
  Iteration::forEach(children, [&](const rt::Dynamic& child) {
    const rt::String id = ElementValue::attr(child, kTendFarmId);
    if (!id.isNull()) farmIds->set(id, true);
  });
}

rt::String TendFarm::operateId() const {
  rt::Ref<orvexfl::IXml> def = definition(getNPC());
  return def ? def->get(kOperate) : rt::String();
}

// ---- filters ----

bool TendFarm::isFarm(const rt::Dynamic& value) {
  rt::Ref<structure::FarmBase> farm = value.as<structure::FarmBase>();
  return farm && farm->info && farmIds && farmIds->exists(farm->info->id);
}

bool TendFarm::acceptFarm(const rt::Dynamic& value) {
  return isFarm(value) && value.as<structure::FarmBase>()->canHarvest();
}

bool TendFarm::acceptFarmNoAssign(const rt::Dynamic& value) {
  rt::Ref<structure::Structure> s = value.as<structure::Structure>();
  if (!s) return false;
  // Unclaimed, or claimed by this NPC (its own claim never blocks it).
  const rt::Dynamic claimant = s->get_toHarvest();
  if (!claimant.isNull() && !claimedBy(s, getNPC())) {
    // A farmhand that has left the farm's area is on its way to it no more.
    rt::Ref<NPC> by = claimant.as<NPC>();
    // A claimant that is not an NPC has no area to compare, so its claim blocks for as long as it
    // is set.
    if (!by || static_cast<rt::Object*>(by->getArea().get()) == s->getArea().get()) return false;
  }
  return acceptFarm(value);
}

// ---- claims ----

void TendFarm::claim(const rt::Ref<structure::Structure>& farm) {
  rt::Ref<NPC> n = getNPC();
  if (!farm || !n) return;
  // An NPC holds one claim at a time. Claiming the same farm again skips the release and only
  // renews the mark and the subscription.
  if (claim_.lock().get() != farm.get()) releaseClaim();
  farm->set_toHarvest(rt::Dynamic(n));
  claim_ = farm;
  claimGone_ = rt::Subscription(farm, rt::Atom(world::Area::REM_STRUCTURE), rt::self(this, &TendFarm::farmGone));
}

void TendFarm::releaseClaim() {
  // The farm is fetched before the reference is cleared, because its mark is still to be removed
  // below.
  rt::Ref<structure::Structure> farm = claim_.lock();
  claim_ = nullptr;
  claimGone_.clear();
  // Another NPC may have taken the farm over meanwhile: only our claim goes.
  if (farm && claimedBy(farm, getNPC())) farm->set_toHarvest(rt::Dynamic());
}

void TendFarm::farmGone(const rt::Ref<rt::Event>&) {
  releaseClaim();
  // The walk led to the farm that is no more: plan anew.
  path = nullptr;
}

void TendFarm::onCancel() {
  // A cancelled walk to a claimed farm is given up with its claim: the next
  // idle step chooses anew (and claims again while the farm is ripe).
  if (claim_.lock()) {
    // Without a claim the current path is left for the base class to deal with.
    releaseClaim();
    path = nullptr;
  }
  DefaultNPCIdle::onCancel();
}

// ---- the idle step ----

bool TendFarm::walkOver(const rt::Ref<structure::Structure>& t) {
  rt::Ref<world::Area> area = npcArea();
  if (!t || !area) return false;
  int32_t nx = 0, ny = 0;
  npcTile(nx, ny);
  const int32_t base = column(t->xPos);
  const double width = t->info ? t->info->width : 0;
  int32_t x = 0;
  // Draws again while the column is the one the NPC already stands in, at most COLUMN_DRAWS times,
  // after which the last draw is used. For a width of 64 and a draw of 0.6, 38.4 / 16 is 2.4, so
  // the target is two columns right of the base, folded into the area.
  for (int32_t k = 0; k < COLUMN_DRAWS; ++k) {
    x = area->foldX(base + static_cast<int32_t>(std::floor(width * draw() / kTendFarmTile)));
    if (x != nx) break;
  }
  // `finishPath` compares this column with the NPC's to tell whether the walk counts as a work
  // visit.
  loc = rt::Dynamic(x);
  return pathfind(x, column(t->yPos));
}

bool TendFarm::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> area = npcArea();
  if (!n || !area) return true;

  if (hoe <= 0) {
    // Time to harvest: a ripe farm nobody else is on the way to.
    rt::Ref<structure::Structure> farm = n->findClosestStructure(rt::self(this, &TendFarm::acceptFarmNoAssign));
    // The claim is made only once a path exists, so a farm this NPC cannot reach is not withheld
    // from others.
    if (farm && pathfindToStructure(farm)) {
      claim(farm);
      return playIdle(r);
    }
    // No walk to a farm starts: a claim this NPC still holds (a farm found
    // harvested by someone else, or one no path leads to) would only keep
    // the other farmhands away.
    releaseClaim();
    // One work visit comes before the next attempt to harvest, since arriving there brings the
    // counter back to 0.
    hoe = 1;
    return true;
  }

  // A work structure: the definition's "operate" one, else any crop.
  rt::Ref<structure::Structure> t;
  const rt::String operate = operateId();
  if (!operate.isNull())
    t = n->findClosestStructure(rt::fn([this, operate](rt::Dynamic s) { return isId(operate, s); }));
  else
    t = n->findClosestStructure(rt::fn([](rt::Dynamic s) { return !s.as<structure::Crop>().isNull(); }));
  bool workVisit = false;
  if (t) {
    rt::Ref<platform::geom::Rectangle> own = n->getBounds();
    const double ownX = own->x + own->width / 2;
    rt::Ref<platform::geom::Rectangle> inner = t->getInnerBounds(true);
    const double dx = ownX - (inner->x + inner->width / 2);
    const double dy = static_cast<double>(n->yTile) - t->yPos;
    workVisit = std::sqrt(dx * dx + dy * dy) <= WORK_RANGE;
  }
  // The substitute is a listed farm whether ripe or not, as `isFarm` does not ask for a harvest.
  if (!workVisit) t = n->findClosestStructure(rt::self(this, &TendFarm::isFarm));
  if (!t) {
    // With nowhere to work, the next idle step looks for a harvest instead of waiting for visits
    // that cannot happen.
    hoe = 0;
    return true;
  }

  // `structure1` holds a target to which no walk could be started. A walk that does start clears
  // it, so the same structure may be visited again and again.
  if (t.get() != structure1.lock().get()) {
    if (walkOver(t)) {
      structure1 = nullptr;
      return playIdle(r);
    }
  }
  // Not tried again while it stays the choice.
  structure1 = t;

  // Reached when no walk to the work structure began: a farm is tried instead. Its failure is
  // remembered in `structure2`, apart from the first, so neither overwrites the other.
  if (workVisit) {
    rt::Ref<structure::Structure> farm = n->findClosestStructure(rt::self(this, &TendFarm::isFarm));
    if (!farm) {
      hoe = 0;
      return true;
    }
    if (farm.get() != structure2.lock().get()) {
      if (walkOver(farm)) {
        structure2 = nullptr;
        return playIdle(r);
      }
    }
    structure2 = farm;
  }
  return true;
}

bool TendFarm::finishPath(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> area = npcArea();
  if (!n || !area) return DefaultNPCIdle::finishPath(r);
  rt::Ref<structure::Structure> s = area->getStructure(n->getBounds());
  // Claims are not asked about here: whichever farmhand arrives at a ripe farm first may harvest
  // it.
  if (hoe <= 0 && s && acceptFarm(rt::Dynamic(s))) {
    releaseClaim();
    // `releaseClaim` removes only this NPC's mark; this also clears one left by another NPC, since
    // the visit is done.
    s->set_toHarvest(rt::Dynamic());
    hoe = HOE_ACTIONS;
    // The farm opens and closes only if a slot was really harvested.
    if (doHarvest(rt::Dynamic(s))) s->openClose();
    return true;
  }
  int32_t nx = 0, ny = 0;
  npcTile(nx, ny);
  // A walk that ended in another column does not count. Clearing `loc` makes each walk count once,
  // and the counter stops at 0.
  if (!loc.isNull() && loc.toInt() == nx) {
    if (hoe > 0) --hoe;
    loc = rt::Dynamic();
    n->playAnimation(kHoe, nullptr, false);
    return false;
  }
  return DefaultNPCIdle::finishPath(r);
}

// Plays the visible side of an arrival: the farm's mark and the counter are reset and the farm
// opens, but `doHarvest` is not called, so nothing goes to the storehouse. Ripeness is not checked
// either.
bool TendFarm::fakeFinishPath(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  rt::Ref<world::Area> area = npcArea();
  rt::Ref<structure::Structure> s = (n && area) ? area->getStructure(n->getBounds()) : nullptr;
  if (!s) return DefaultNPCIdle::fakeFinishPath(r);
  if (isFarm(rt::Dynamic(s))) {
    s->set_toHarvest(rt::Dynamic());
    hoe = HOE_ACTIONS;
    s->openClose();
    return true;
  }
  const rt::String operate = operateId();
  const bool work = (!operate.isNull() && s->info && s->info->id == operate) || rt::as<structure::Crop>(s);
  if (work) {
    n->playAnimation(kHoe, nullptr, false);
    return false;
  }
  return DefaultNPCIdle::fakeFinishPath(r);
}

// ---- harvesting ----

bool TendFarm::doHarvest(const rt::Dynamic& value) {
  rt::Ref<structure::FarmBase> farm = value.as<structure::FarmBase>();
  if (!farm || !farm->crops) return false;
  // The callback below captures a plain pointer, so the job is kept alive for the length of this
  // call.
  rt::Ref<TendFarm> hold(this);
  // Harvests at most one slot per call and resumes after the last one looked at. With four slots
  // and only slot 1 ripe, the first call takes it and leaves the counter at 2; the second passes
  // slots 2 and 3 and returns false; the third starts again at 0.
  if (harvestCt >= farm->crops->length()) harvestCt = 0;
  for (int32_t i = harvestCt; i < farm->crops->length(); ++i) {
    ++harvestCt;
    rt::Ref<item::CropSlot> slot = farm->crops->get(i);
    if (!slot || !slot->canHarvest()) continue;
    slot->harvest(rt::Dynamic(rt::fn([this](rt::Ref<item::ItemInfo> item, int32_t count) {
      addToStorehouse(item, count);
    })));
    return true;
  }
  return false;
}

void TendFarm::_handleAway(const rt::Ref<NPC>& npcArg, double delta) {
  rt::Ref<NPC> n = npcArg ? npcArg : getNPC();
  if (!n) return;
  if (rt::Ref<orvexfl::IXml> def = definition(n)) {
    const rt::String disable = def->get(kDisableAway);
    if (!disable.isNull()) {
      rt::Ref<world::Area> there = localPlayerArea();
      // Returns before the timer is touched, so time spent by the local player in that area does
      // not count towards the next harvest.
      if (there && there->id == disable) return;
    }
  }
  // -1 for a stationary NPC: the timer then never fires.
  if (farmFrames <= 0) farmFrames = awayInterval(AWAY_FRAMES_PER_TILE);
  if (!awayTimer(frames, delta, farmFrames)) return;
  // Uses the filter that ignores claims, as no walk is involved, and takes one slot each time the
  // timer fires.
  if (rt::Ref<structure::Structure> farm = n->findClosestStructure(rt::self(this, &TendFarm::acceptFarm)))
    doHarvest(rt::Dynamic(farm));
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::TendFarm, "com.tamsinvoll.mining.npc.TendFarm", mining::npc::DefaultNPCIdle)
void mining::npc::TendFarm::__reflect(rt::ClassBuilder<mining::npc::TendFarm>& b) {
  using T = mining::npc::TendFarm;
  DefaultNPCIdle::reflectJob(b);
  // Claiming, releasing and `walkOver` are not bound here; `getClaim` is, and the static `random`
  // lets a script replace the draw.
  b.field("hoe", &T::hoe)
      .field("loc", &T::loc)
      .field("harvestCt", &T::harvestCt)
      .field("farmIds", &T::farmIds)
      .property("structure1", &T::get_structure1, &T::set_structure1)
      .property("structure2", &T::get_structure2, &T::set_structure2)
      .field("farmFrames", &T::farmFrames)
      .field("frames", &T::frames)
      .method("isFarm", &T::isFarm)
      .method("acceptFarm", &T::acceptFarm)
      .method("acceptFarmNoAssign", &T::acceptFarmNoAssign)
      .method("doHarvest", &T::doHarvest)
      .method("_playIdle", &T::_playIdle)
      .method("finishPath", &T::finishPath)
      .method("fakeFinishPath", &T::fakeFinishPath)
      .method("onCancel", &T::onCancel)
      .method("_handleAway", &T::_handleAway)
      .method("getClaim", &T::getClaim)
      .staticField("random", &T::random);
}
