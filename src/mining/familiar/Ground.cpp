// The walking familiar: construction, its animations, riding and placement,
// and the binding table.
#include "mining/familiar/Ground.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::familiar {

namespace {

constexpr int32_t kTile = 16;

}  // namespace

Ground::Ground() = default;

// The loop callback is created before the base construct, while the first idle is started after
// it, because getIdle and playIdleFn_ rely on state that the base class owns.
void Ground::construct(const rt::Ref<item::Item>& it, const rt::Ref<Player>& owner, const rt::Ref<orvexfl::IXml>& xml,
                       const rt::Ref<FamiliarType>& t) {
  startPath = false;
  riding = false;
  partial = 0;
  loopWalkFn_ = rt::self(this, &Ground::loopWalk);
  Familiar::construct(it, owner, xml, t);
  play(getIdle(), false, playIdleFn_);
}

// Replaces the animation, the loop flag and the completion callback together, so a callback still
// pending from the previous animation is dropped. Passing null leaves nothing to run at the end.
void Ground::play(const rt::String& anim, bool repeat, const rt::Ref<rt::Function>& then) {
  setAnimation(anim);
  loop = repeat;
  onComplete = then;
}

// Stays false while playWalk has fallen back to the idle animation, even if the familiar is moving
// along a route.
bool Ground::isWalkAnim() {
  static const rt::String kWalk("walk"), kSwim("swim");
  return animation == getAnim(kWalk) || animation == getAnim(kSwim);
}

// A missing area and a negative loop both become 0, so callers need only test for a width above 0.
int32_t Ground::loopWidth() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return 0;
  const int32_t l = a->getLoop();
  return l > 0 ? l : 0;
}

bool Ground::isWaterCell(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  return a && a->isWater(x, y);
}

// The column is the one nearest the box's left edge: x 39 gives column 2, x 40 gives 3. The row is
// sampled 8 pixels above the bottom edge, so a box reaching less than 8 pixels into a cell still
// counts as in the one above: a bottom at 50 gives row 2, at 56 row 3.
rt::String Ground::getIdle() {
  static const rt::String kIdle("idle"), kSwimIdle("swim.idle");
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  const int32_t cx = static_cast<int32_t>(std::floor(r->x / kTile + 0.5));
  const int32_t cy = static_cast<int32_t>(std::floor((r->y + r->height - 8) / kTile));
  const rt::String candidate = isWaterCell(cx, cy) ? getAnim(kSwimIdle) : getAnim(kIdle);
  // A type without a registered swimming idle uses the land one, which is returned without this
  // check.
  if (!candidate.isNull() && tiles::TileAnimation::find(candidate)) return candidate;
  return getAnim(kIdle);
}

// Samples the same cell as getIdle. The animation is played without repeat, so each completed
// cycle comes back here and picks walk or swim again for the cell reached by then.
void Ground::playWalk(const rt::Dynamic& anim) {
  static const rt::String kIdle("idle"), kWalk("walk"), kSwim("swim");
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  const int32_t cx = static_cast<int32_t>(std::floor(r->x / kTile + 0.5));
  const int32_t cy = static_cast<int32_t>(std::floor((r->y + r->height - 8) / kTile));
  rt::String id = isWaterCell(cx, cy) ? getAnim(kSwim) : getAnim(kWalk);
  if (riding || id.isNull() || !tiles::TileAnimation::find(id)) id = getAnim(kIdle);
  // A non-null argument restarts at frame 0; callers that pass null, such as pathfind, leave the
  // frame alone here.
  if (!anim.isNull()) setFrame(0);
  play(id, false, playWalkFn_);
}

// The callback must be set after playWalk, which installs its own playWalkFn_ and would overwrite
// this one.
void Ground::loopWalk(const rt::Dynamic& anim) {
  playWalk(anim);
  onComplete = loopWalkFn_;
}

// Runs at the end of each idle cycle, which makes it the point where a local familiar looks for a
// new route. A remote player's familiar only starts its idle again.
void Ground::playIdle(const rt::Dynamic& anim) {
  rt::Ref<Player> p = get_player();
  const bool local = p && p.get() == Main::getLocalPlayer().get();
  if (!local) {
    if (!anim.isNull()) setFrame(0);
    play(getIdle(), false, playIdleFn_);
    return;
  }
  // Cleared first because pathfind leaves an old route in place for some of its results.
  path = nullptr;
  // Within 16 pixels no search is made. When pathfind succeeds it has already started the walk
  // animation, so going on would replace it with idle.
  if (playerDistance() >= 16 && pathfind()) return;
  if (isIdle() && roll() < 0.3) set_scaleX(-get_scaleX());
  setFrame(0);
  play(getIdle(), false, playIdleFn_);
}

// Returns the height at which the box's bottom edge rests on the bottom of the player's tile. For
// row 5 and a height of 24 that is 6 * 16 - 12 = 84, shifted by playerY when a structure occupies
// the tile. Without a player object the result is 0.
int32_t Ground::getSpawnY() {
  rt::Ref<world::Object> o = playerObject();
  if (!o) return 0;
  const int32_t cx = static_cast<int32_t>(std::floor(o->xPos / 16.0 + 0.5));
  const int32_t cy = static_cast<int32_t>(std::floor(o->yTile / 16.0 + 0.5));
  int32_t off = 0;
  if (rt::Ref<world::Area> a = getArea()) {
    auto box = rt::make<platform::geom::Rectangle>(cx * kTile, cy * kTile, kTile, kTile);
    if (rt::Ref<structure::Structure> s = a->getStructure(box))
      if (s->info) off = s->info->playerY;
  }
  return static_cast<int32_t>(std::floor((cy + 1) * kTile - _height * 0.5 + off));
}

// A true result also guarantees a player with a renderer, which advanceFrame relies on when it
// reads p->renderer unchecked. On false, ox and oy keep their old values.
bool Ground::rideOffset(double& ox, double& oy) {
  rt::Ref<Player> p = get_player();
  if (!p || !p->renderer || !type || !type->ride) return false;
  if (!p->isFlying()) return false;
  // The flight value may hold an item's info or an item; both are reduced to the info, whose id is
  // the key into the ride table.
  const rt::Dynamic flight = p->getFlight();
  rt::Ref<item::ItemInfo> info = flight.as<item::ItemInfo>();
  if (!info) {
    if (rt::Ref<item::Item> held = flight.as<item::Item>()) info = held->info;
  }
  if (!info || info->id.isNull()) return false;
  const rt::Ref<platform::geom::Point>* pt = type->ride->find(info->id);
  if (!pt || !*pt) return false;
  ox = (*pt)->x;
  oy = (*pt)->y;
  return true;
}

bool Ground::canPlace() {
  double ox = 0, oy = 0;
  if (rideOffset(ox, oy)) return true;
  return Familiar::canPlace();
}

// While riding, advanceFrame derives the position from the player's renderer every frame, so
// positions arriving here are ignored.
void Ground::setPos(double x, double y, int32_t facing, int32_t flags, double frames) {
  if (riding) return;
  Familiar::setPos(x, y, facing, flags, frames);
}

void Ground::lightTile(int32_t x, int32_t y) {
  if (!type || type->sight <= 0 || !item) return;
  // With a durability of 100, a value of 98 still gives light and 99 does not.
  if (!(item->value < durability() - 1)) return;
  if (rt::Ref<world::Area> a = getArea()) a->lightTiles(x, y, type->sight);
}

// Uses the last pixel row inside the box, so a bottom edge exactly on a tile border at 48 gives
// row 2, not 3.
void Ground::lightCurrentTile() {
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  lightTile(static_cast<int32_t>(std::floor(r->x / kTile + 0.5)),
            static_cast<int32_t>(std::floor((r->y + r->height - 1) / kTile)));
}

RT_REGISTER(Ground, "com.tamsinvoll.mining.familiar.Ground", Familiar)
void Ground::__reflect(rt::ClassBuilder<Ground>& b) {
  using C = Ground;
  // Names and argument order here are what scripts bind to, so they must follow any change of
  // signature. The null defaults repeat the C++ default arguments, which this table can't take
  // over by itself.
  b.construct<rt::Ref<item::Item>, rt::Ref<Player>, rt::Ref<orvexfl::IXml>, rt::Ref<FamiliarType>>()
      .field("partial", &C::partial)
      .field("path", &C::path)
      .field("startPath", &C::startPath)
      .field("riding", &C::riding)
      .method("advanceFrame", &C::advanceFrame)
      .method("playIdle", &C::playIdle, rt::opt(rt::Dynamic()))
      .method("getSpawnY", &C::getSpawnY)
      .method("canPlace", &C::canPlace)
      .method("setPos", &C::setPos)
      .method("playWalk", &C::playWalk, rt::opt(rt::Dynamic()))
      .method("loopWalk", &C::loopWalk, rt::opt(rt::Dynamic()))
      .method("_advanceFrame", &C::_advanceFrame)
      .method("getIdle", &C::getIdle)
      .method("lightTile", &C::lightTile)
      .method("lightCurrentTile", &C::lightCurrentTile)
      .method("pathfind", &C::pathfind)
      .method("insertNode", &C::insertNode)
      .staticMethod("toPos", &C::toPos)
      .method("_tileBlocking", &C::_tileBlocking)
      .method("adjustX", &C::adjustX)
      .method("followPath", &C::followPath)
      .method("getDist", &C::getDist);
}

}  // namespace mining::familiar
