/*
 * Runs an NPC's fishing as a countdown of rounds, one per call of fish or its show-only twin
 * fakeFish, and its away catches on a timer. The idle and end-of-path overrides ask faceWater and
 * play a round when it agrees. Between calls the state is in rounds and string: cast sets the
 * count, fishAnim puts the line out and removeString takes it in. Real rounds and away work both
 * get their item from getFish.
 */
#include "mining/npc/Fishing.hpp"

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/LootHandler.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemXmlCt.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Math.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::npc {

namespace {
const rt::String kMaxDifficulty("max_difficulty");
const rt::String kFishing("fishing");
const rt::String kFishingLoot("loot");
const rt::String kDifficulty("difficulty");
const rt::String kLineTile("fishing_line");
const rt::String kLinePrefix("fishing_line.");
const rt::String kCast("cast");
const rt::String kFishingAnim("fishing");
const rt::String kCatch("catch");
}  // namespace

rt::Ref<rt::Function> Fishing::random;

double Fishing::draw() {
  const double r = random ? random->call({}).toFloat() : rt::Math::random();
  if (!(r >= 0)) return 0;  // NaN and negatives
  // A scripted source may return 1 or more; the cap keeps floor(draw() * ROUND_SPREAD) in cast at
  // 15 or less.
  return r < 1 ? r : 0.999999999;
}

Fishing::Fishing(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  rounds = 0;
  string = nullptr;
  frames = 0;
  max_difficulty = DEFAULT_MAX_DIFFICULTY;
  if (xml && xml->exists(kMaxDifficulty))
    max_difficulty = rt::parseInt(xml->get(kMaxDifficulty).view()).value_or(0);
  // A stationary NPC gets no interval (-1) and so no away work, rather than
  // an interval of 0 that would catch on every tick.
  fishFrames = awayInterval(AWAY_FRAMES_PER_TILE);
}

// ---- the idle step ----

bool Fishing::_playIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  // Tested before the water, so a fish just caught sends the NPC off on the next idle step instead
  // of into a new cast.
  if (n->inventory && n->inventory->hasItem()) {
    // Carrying: the line comes in and the load goes to the storehouse.
    removeString();
    rt::Ref<world::Area> area = npcArea();
    rt::Ref<structure::Structure> store = area ? rt::Ref<structure::Structure>(area->getMainStorehouse()) : nullptr;
    if (pathfindToStructure(store)) return playIdle(r);
    return true;
  }
  if (faceWater(r)) return fish(n->inventory, r);
  removeString();
  path = findWater();
  return true;
}

bool Fishing::finishPath(const rt::Ref<NPCRenderer>& r) {
  if (faceWater(r)) {
    rt::Ref<NPC> n = getNPC();
    return fish(n ? n->inventory : nullptr, r);
  }
  return DefaultNPCIdle::finishPath(r);
}

bool Fishing::fakeFinishPath(const rt::Ref<NPCRenderer>& r) {
  if (faceWater(r)) return fakeFish(r);
  return DefaultNPCIdle::fakeFinishPath(r);
}

// Unlike _playIdle this sets no path: with a load, or away from the water, it just takes in the
// line.
bool Fishing::fakePlayIdle(const rt::Ref<NPCRenderer>& r) {
  rt::Ref<NPC> n = getNPC();
  if (n && n->inventory && n->inventory->hasItem()) {
    removeString();
    return true;
  }
  if (faceWater(r)) return fakeFish(r);
  removeString();
  return true;
}

void Fishing::onCancel() {
  if (!string) return;  // no line out: the cast (if any) is kept
  removeString();
  // With no rounds left, the next fish() or fakeFish() starts a new cast instead of resuming this
  // one.
  rounds = 0;
}

// ---- rounds ----

void Fishing::cast(const rt::Ref<NPCRenderer>& r) {
  fishAnim(r, kCast);
  // A draw of 0 gives 8 rounds, 0.5 gives 16 and the largest value 23.
  rounds = static_cast<int32_t>(std::floor(draw() * ROUND_SPREAD)) + MIN_ROUNDS;
}

bool Fishing::fish(const rt::Ref<item::Inventory>& inventory, const rt::Ref<NPCRenderer>& r) {
  if (rounds <= 0) {
    cast(r);
    return false;
  }
  // before is the count ahead of the decrement. After a cast of 8, seven calls (before 8 to 2)
  // play the fishing animation; the eighth has before = 1, leaves rounds at 0 and settles the
  // catch, so the next round played is a cast.
  const int32_t before = rounds--;
  if (before > 1) {
    fishAnim(r, kFishingAnim);
    return false;
  }
  rt::Ref<item::ItemInfo> item = getFish(npcArea());
  if (item) {
    fishAnim(r, kCatch);
    // One item per catch, whatever the loot entry's count.
    if (inventory) inventory->addItems(item, 1);
    return false;
  }
  removeString();
  return true;
}

bool Fishing::fakeFish(const rt::Ref<NPCRenderer>& r) {
  if (rounds <= 0) {
    cast(r);
    return false;
  }
  const int32_t before = rounds--;
  if (before > 1) {
    fishAnim(r, kFishingAnim);
    return false;
  }
  // This draw decides only the animation and is separate from those in getFish, so the outcome
  // shown here can differ from the real one.
  if (draw() < 0.5) {
    fishAnim(r, kCatch);
    return false;
  }
  removeString();
  return true;
}

void Fishing::fishAnim(const rt::Ref<NPCRenderer>& r, const rt::String& name) {
  faceWater(r);
  rt::Ref<NPC> n = getNPC();
  if (r) r->setFrame(0);
  if (n) n->playAnimation(name, nullptr, false);
  if (!r) return;
  const rt::String anim = kLinePrefix + name;
  // A line left on an earlier sprite of the NPC (it left the stage since)
  // is not shown: a new one is made on this sprite.
  if (string && string->parentRaw() != static_cast<platform::display::DisplayObjectContainer*>(r.get()))
    removeString();
  // A line already on this sprite is reused: it is rewound to frame 0 and loses its old
  // onComplete, so the new animation plays from its start.
  if (string) {
    string->setAnimation(anim, 0, 0);
    string->loop = false;
    string->onComplete = nullptr;
    string->setFrame(0);
    return;
  }
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(kLineTile);
  // Rounds to the nearest whole rate: a deltaFrame of 0.5 gives 30, and 0.333 gives 20.
  const double fps = std::floor(r->deltaFrame * 60 + 0.5);
  string = rt::make<tiles::render::PlayAnimation>(rt::Ref<rt::Object>(tile), anim, fps, false, nullptr);
  string->set_x(string->get_x() - 3);
  r->addChild(string);
}

void Fishing::removeString() {
  if (!string) return;
  rt::Ref<tiles::render::PlayAnimation> line = std::move(string);
  // The field is null before the line leaves the stage, so code that runs during the removal finds
  // no line out.
  string = nullptr;
  orvexfl::OrvexFL::remove(line);
}

// ---- catches ----

rt::Ref<item::ItemInfo> Fishing::getFish(const rt::Ref<rt::Object>& areaValue) {
  rt::Ref<world::Area> area = rt::as<world::Area>(areaValue);
  if (!area) return nullptr;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
  if (!def) return nullptr;
  // Only the first "fishing" element counts.
  rt::Dynamic fishing;
  rt::Dynamic it = def->elementsNamed(kFishing);
  if (Iteration::hasNext(it)) fishing = Iteration::next(it);
  if (fishing.isNull()) return nullptr;
  // A fresh table on every draw.
  auto table = rt::make<LootHandler>(ElementValue::elementsNamed(fishing, kFishingLoot));
  rt::Ref<item::ItemXmlCt> entry = table->getLoot();
  if (!entry || !entry->item) return nullptr;
  int32_t difficulty = 0;
  if (entry->xml) {
    const rt::String text = entry->xml->get(kDifficulty);
    if (!text.isNull()) difficulty = rt::parseInt(text.view()).value_or(0);
  }
  // With the default limit of 4, an entry of difficulty 5 is a miss, while one of 4 goes on to the
  // even chance below. A missing or non-integer difficulty counts as 0. No second entry is drawn
  // after a miss.
  if (difficulty > max_difficulty) return nullptr;
  if (draw() < 0.5) return nullptr;
  return entry->item;
}

// ---- away ----

void Fishing::_handleAway(const rt::Ref<NPC>& n, double delta) {
  if (!awayTimer(frames, delta, fishFrames)) return;
  // One try each time the timer fires: a miss stores nothing and waits for the next interval.
  // Without an NPC the area comes from npcArea().
  rt::Ref<item::ItemInfo> item = getFish(n ? rt::Ref<rt::Object>(n->getArea()) : rt::Ref<rt::Object>(npcArea()));
  if (item) addToStorehouse(item, 1);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Fishing, "com.tamsinvoll.mining.npc.Fishing", mining::npc::DefaultNPCIdle)
void mining::npc::Fishing::__reflect(rt::ClassBuilder<mining::npc::Fishing>& b) {
  using F = mining::npc::Fishing;
  DefaultNPCIdle::reflectJob(b);
  b.field("rounds", &F::rounds)
      .field("max_difficulty", &F::max_difficulty)
      .field("string", &F::string)
      .field("fishFrames", &F::fishFrames)
      .field("frames", &F::frames)
      .method("_playIdle", &F::_playIdle)
      .method("finishPath", &F::finishPath)
      .method("fakeFinishPath", &F::fakeFinishPath)
      .method("fakePlayIdle", &F::fakePlayIdle)
      .method("onCancel", &F::onCancel)
      .method("_handleAway", &F::_handleAway)
      .method("fish", &F::fish)
      .method("fakeFish", &F::fakeFish)
      .method("fishAnim", &F::fishAnim)
      .method("getFish", &F::getFish)
      .method("removeString", &F::removeString)
      .staticField("random", &F::random);
}
