/*
 * Runs an NPC that hunts, in two modes that share the attack list and the loot drawn from enemies.
 * While it is shown, the idle step chooses between carrying goods home and patrolling, and the
 * frame step may break into either with an attack; the sprite then hands the loot back through the
 * handler set in `init`, so `init` has to come before the first frame. While away, a timer
 * replaces all of this and loot goes straight to the storehouse. The spawner list belongs to the
 * away mode alone: null means "work it out", empty means "nothing to hunt".
 */
#include "mining/npc/Hunt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

namespace {
const rt::String kMaxWeight("maxWeight");
const rt::String kDamage("damage");
const rt::String kType("type");
const rt::String kAnimation("animation");
const rt::String kRange("range");
const rt::String kCost("cost");
const rt::String kCooldown("cooldown");
const rt::String kNight("night");
const rt::String kSpirit("spirit");
const rt::String kTrue("true");
const rt::String kIdle("idle");
const rt::String kWalk("walk");

// A missing attribute and one that does not parse both give 0, so a caller that needs another
// default must test `exists` itself.
int32_t intAttr(rt::Xml& e, const rt::String& name) {
  return e.exists(name) ? rt::parseInt(e.get(name).view()).value_or(0) : 0;
}
double numberAttr(rt::Xml& e, const rt::String& name) {
  if (!e.exists(name)) return 0;
  const double v = rt::parseFloat(e.get(name).view());
  return std::isnan(v) ? 0 : v;
}

// Hours 5 and 20 themselves still count as day, since both comparisons are strict. With no running
// game, or a negative time, it is day as well.
bool isNight() {
  rt::Ref<Main> app = Main::running();
  if (!app || app->game_time < 0) return false;
  return app->game_time < 5 || app->game_time > 20;
}

double drawUniform() { return Hunt::random ? Hunt::random->call({}).toFloat() : rt::Math::random(); }

// Whether an object the sprite would attack stands within `distance` pixels
// of the NPC either side (round a looping area too), at the NPC's height.
// The closest-object search looks ahead of the NPC only, within that
// distance and height, and checks every tile on the way: when nothing here
// holds, it can find no target, so the search is not made at all. Most
// frames of a hunter meet no enemy near it. The area's object index gives the
// objects in that window (its own pass round the loop included); an NPC's
// sprite attacks enemies only (`NPCRenderer::shouldAttack`), so only enemies
// there are asked. A sprite of a subclass may replace that rule (and attack
// other kinds of objects): for it the look is not made and the search always
// runs. `window` is the job's scratch rectangle.
bool targetNear(const world::Area& area, NPC& n, NPCRenderer& r, int32_t distance,
                platform::geom::Rectangle& window) {
  if (typeid(r) != typeid(NPCRenderer)) return true;
  if (!area.objects) return false;
  // Object bounds are (xPos, yTop, _width, _height).
  window.setTo(n.xPos - distance - 1.0, n.yTop() - 1.0, 2.0 * distance + n._width + 2.0, n._height + 2.0);
  bool found = false;
  // The window has one pixel of slack on each side: with distance 80 and an NPC 16 wide at x 200
  // it spans x 119 to 297.
  area.objects->getObjects(
      window,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        auto* e = dynamic_cast<enemy::Enemy*>(b.get());
        if (!e || e == static_cast<world::Object*>(&n)) return false;
        found = r.canAttack(rt::Ref<world::Object>(e));
        return found;
      },
      nullptr, 0);
  return found;
}
}  // namespace

rt::Ref<rt::Function> Hunt::random;

// The defaults are set before the early return, so a job without an element still has a usable
// empty attack list and a limit of 50.
Hunt::Hunt(const rt::Ref<NPC>& npc, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(npc, xml) {
  attacks = rt::make<rt::Array<rt::Ref<enemy::Attack>>>();
  maxWeight = 50;
  if (!xml || !xml->xml) return;
  const rt::Ref<rt::Xml>& element = xml->xml;
  for (pugi::xml_node n = element->node().child("attack"); n; n = n.next_sibling("attack")) {
    rt::Ref<rt::Xml> e = element->wrap(n);
    const rt::String animation = e->exists(kAnimation) ? e->get(kAnimation) : rt::String("attack");
    auto a = rt::make<enemy::Attack>(intAttr(*e, kDamage), e->get(kType), animation, numberAttr(*e, kRange),
                                     numberAttr(*e, kCost));
    // Set only when the attribute is there, so that otherwise the attack keeps the cooldown it was
    // made with.
    if (e->exists(kCooldown)) a->cooldown = numberAttr(*e, kCooldown);
    a->xml = e;
    a->path = xml->path;
    attacks->push(a);
  }
  // A limit that is present but does not parse becomes 0, not 50, and then an inventory weighing 0
  // already stops the hunt.
  if (xml->exists(kMaxWeight)) maxWeight = rt::parseInt(xml->get(kMaxWeight).view()).value_or(0);
}

void Hunt::init(const rt::Ref<NPCRenderer>& r) {
  DefaultNPCIdle::init(r);
  if (!r) return;
  // Both closures hold weak references: the sprite keeps the loot handler and the job keeps the
  // filter, so strong ones could keep job and sprite alive through each other.
  rt::WeakRef<Hunt> self(rt::Ref<Hunt>(this));
  rt::WeakRef<NPCRenderer> sprite(r);
  r->lootHandler = rt::nativeFunction(
      [self, sprite](rt::Args a) {
        rt::Ref<Hunt> job = self.lock();
        if (job) job->lootHandler(sprite.lock(), a.size() > 0 ? a[0] : rt::Dynamic());
        return rt::Dynamic();
      },
      1);
  canAttackFn_ = rt::nativeFunction(
      [sprite](rt::Args a) {
        rt::Ref<NPCRenderer> s = sprite.lock();
        rt::Ref<world::Object> o = a.size() > 0 ? a[0].as<world::Object>() : nullptr;
        return rt::Dynamic(s && o && s->canAttack(o));
      },
      1);
}

rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> Hunt::getAttacks() { return attacks; }

void Hunt::lootHandler(const rt::Ref<NPCRenderer>&, const rt::Dynamic& loot) {
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->inventory || !isOwner() || loot.isNull()) return;
  // Lives until the handler returns, so all the `addItems` calls below run under the flag.
  orvexfl::transition::ActionKeyScope flag(true);
  Iteration::forEach(rt::Reflect::iterator(loot), [&n](const rt::Dynamic& v) {
    rt::Ref<item::ItemCt> stack = v.as<item::ItemCt>();
    if (stack && stack->item) n->inventory->addItems(stack->item, stack->count);
  });
}

bool Hunt::patrol(const rt::Ref<NPCRenderer>& r, bool move) {
  if (!r) return false;
  rt::Ref<NPC> n = getNPC();
  if (!n) return false;
  int32_t nx = 0, ny = 0;
  npcTile(nx, ny);
  const double scale = r->get_scaleX();
  // A positive scale faces left: at column 10, scale 1 looks at column 9 and scale -1 at column
  // 11.
  const int32_t d = scale > 0 ? 1 : (scale < 0 ? -1 : 0);
  if (n->canEnter(nx - d, ny)) {
    if (!move) return false;
    setTile(r, nx - d, ny);
    return true;
  }
  // Negating keeps the sprite's size and changes only its direction; the step the other way is
  // left to the next call.
  r->set_scaleX(-scale);
  return false;
}

// The result is the reverse of `patrol`'s: false says that a move has started. Goods are carried
// home first, and when no path to the storehouse is found the NPC patrols with them.
bool Hunt::_playIdle(const rt::Ref<NPCRenderer>& r) {
  enemies = nullptr;
  rt::Ref<NPC> n = getNPC();
  if (!n) return true;
  if (n->inventory && n->inventory->hasItem()) {
    rt::Ref<world::Area> area = npcArea();
    if (area && pathfindToStructure(area->getMainStorehouse())) return playIdle(r);
  }
  return !patrol(r, true);
}

bool Hunt::fakePlayIdle(const rt::Ref<NPCRenderer>& r) {
  patrol(r, false);
  return true;
}

// The cheap tests come first because this runs every frame; the area is searched only when all of
// them pass.
void Hunt::advanceFrame(const rt::Ref<NPCRenderer>& r, double) {
  if (!r || !isOwner()) return;
  rt::Ref<NPC> n = getNPC();
  if (!n || !n->inventory) return;
  if (isNight()) {
    rt::Ref<orvexfl::IXml> def = n->info ? n->info->xml : nullptr;
    if (!def || def->get(kNight) != kTrue) return;
  }
  static const rt::String& kPosition = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  if (r->tracks && r->tracks->tracks && r->tracks->tracks->exists(kPosition)) return;
  if (n->inventory->weight >= maxWeight) return;
  const rt::String current = r->animation;
  if (current != r->getAnim(kIdle) && current != r->getAnim(kWalk)) return;
  const int32_t reach = r->getAttackRange();
  if (reach < 0) return;

  rt::Ref<world::Area> area = n->getArea();
  if (!nearWindow_) nearWindow_ = rt::make<platform::geom::Rectangle>();
  if (!area || !targetNear(*area, *n, *r, reach + 3 * 16, *nearWindow_)) return;
  rt::Ref<world::Blocker> found = n->getClosest(reach + 3 * 16, 1, true, rt::Dynamic(canAttackFn_));
  if (!found) return;
  rt::Ref<world::Object> target = found->object.as<world::Object>();
  if (!target || !found->bounds || !r->canAttack(target)) return;
  // Rounded to whole pixels, halves up, before the comparison. With a reach of 48, a gap of 48.4
  // is attacked and 48.5 is not; 16.5 counts as 17 and is attacked, 16.4 is too close.
  const double gap = std::floor(r->getXDistance(found->bounds) + 0.5);
  if (gap > reach || gap <= 16) return;
  r->doAttack(target, gap);
  // A walking NPC can get here, so its move track is taken away once the attack has been started.
  if (r->tracks && r->tracks->tracks)
    r->tracks->tracks->remove(lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass()));
}

bool Hunt::maxAttack(int32_t damage, const rt::Ref<enemy::EnemySpawner>& spawner) {
  if (!spawner) return false;
  rt::Ref<enemy::EnemyInfo> info = rt::as<enemy::EnemyInfo>(spawner->info);
  if (!info || !spawner->isEnabled(nullptr)) return false;
  if (info->xml && info->xml->get(kSpirit) == kTrue) return false;
  // The weaker side decides, and a tie is no win: defences 5 and 9 are beaten by damage 6 but not
  // by 5.
  return std::min(info->back_defense, info->front_defense) < damage;
}

void Hunt::workOutEnemies(const rt::Ref<NPC>& n) {
  int32_t best = 0;
  for (const rt::Ref<enemy::Attack>& a : attacks->items())
    if (a && a->damage > best) best = a->damage;
  enemies = rt::make<SpawnerList>();
  rt::Ref<world::Area> area = npcArea();
  if (area && area->spawner) {
    // A copy, so that the lookup works on a rectangle of its own and not on the NPC's bounds.
    rt::Ref<platform::geom::Rectangle> bounds = n->getBounds()->clone();
    if (rt::Ref<SpawnerList> near = area->spawner->getInBounds(bounds))
      for (const rt::Ref<enemy::EnemySpawner>& s : near->items())
        if (maxAttack(best, s)) enemies->push(s);
  }
  if (!rt::as<NPCInfo>(n->info)) rt::throwString(rt::String("Hunt: the NPC's definition is not an NPC definition"));
  double longest = 0;
  for (const rt::Ref<enemy::EnemySpawner>& s : enemies->items())
    longest = std::max(longest, s->getSpawnTime());
  // With a longest spawn time of 600 and speed 2 this gives 600 + 2560 = 3160 frames. One infinite
  // spawn time makes the whole wait infinite.
  enemyFrames = longest + n->speed * 80 * 16;
  // A rate that is no number would count forever without a hunt; say so plainly.
  if (std::isnan(enemyFrames)) enemyFrames = std::numeric_limits<double>::infinity();
}

void Hunt::_handleAway(const rt::Ref<NPC>& npc, double delta) {
  rt::Ref<NPC> n = getNPC();
  if (!n) n = npc;
  if (!n) return;
  if (!enemies) workOutEnemies(n);
  // An empty list is kept, not worked out again on each call, and the timer does not advance
  // meanwhile.
  if (enemies->length() == 0) return;
  if (!awayTimer(frames, delta, enemyFrames)) return;
  const int32_t count = enemies->length();
  int32_t index = rt::floatToInt(std::floor(drawUniform() * count));
  // With 3 spawners a draw of 0.7 gives index 2; the clamp keeps a replaced source that returns 1
  // from giving index 3.
  index = std::clamp(index, 0, count - 1);
  rt::Ref<enemy::EnemySpawner> picked = enemies->get(index);
  if (rt::Ref<enemy::EnemyInfo> info = picked ? rt::as<enemy::EnemyInfo>(picked->info) : nullptr) {
    rt::Ref<enemy::LootIterator> loot = info->getLoot(nullptr);
    while (loot && loot->hasNext())
      if (rt::Ref<item::ItemXmlCt> entry = loot->next()) addToStorehouse(entry->item, entry->count);
  }
  // Dropped after each hunt, so the next call sees spawners enabled or disabled since and sets a
  // new interval.
  enemies = nullptr;
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Hunt, "com.tamsinvoll.mining.npc.Hunt", mining::npc::DefaultNPCIdle)
void mining::npc::Hunt::__reflect(rt::ClassBuilder<Hunt>& b) {
  using C = Hunt;
  DefaultNPCIdle::reflectJob(b);
  b.field("attacks", &C::attacks)
      .field("maxWeight", &C::maxWeight)
      .field("enemies", &C::enemies)
      .field("enemyFrames", &C::enemyFrames)
      .field("frames", &C::frames)
      .method("init", &C::init)
      .method("_playIdle", &C::_playIdle)
      .method("advanceFrame", &C::advanceFrame)
      .method("fakePlayIdle", &C::fakePlayIdle)
      .method("getAttacks", &C::getAttacks)
      .method("lootHandler", &C::lootHandler)
      .method("_handleAway", &C::_handleAway)
      .staticMethod("maxAttack", &C::maxAttack)
      .staticField("random", &C::random);
}
