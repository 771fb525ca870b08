/*
 * Turns a bush element into plain fields once, at construction, and afterwards answers questions
 * from them: which object to create, which animation a state uses, how many items a harvest gives.
 * Animation names depend on the element and on the global animation registry, so they are resolved
 * on request and the frequently used ones cached.
 */
#include "mining/world/BushInfo.hpp"

#include <cmath>

#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world {

namespace {

// An integer attribute: absent gives `absent`, a text without a number 0.
int32_t intAttr(orvexfl::IXml& xml, const char* name, int32_t absent) {
  const rt::String key(name);
  if (!xml.exists(key)) return absent;
  const rt::String v = xml.get(key);
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// A decimal attribute: absent gives `absent`, a text without a number NaN.
double floatAttr(orvexfl::IXml& xml, const char* name, double absent) {
  const rt::String key(name);
  if (!xml.exists(key)) return absent;
  const rt::String v = xml.get(key);
  if (v.isNull()) return std::nan("");
  return rt::parseFloat(v.view());
}

}  // namespace

rt::Ref<rt::Function> BushInfo::random;

// The base constructor has to run first, because readBush dereferences the stored `xml` without a
// null test.
BushInfo::BushInfo(const rt::Ref<orvexfl::IXml>& xml) : ObjectInfo(xml) { readBush(); }

void BushInfo::readBush() {
  orvexfl::IXml& x = *xml;
  static const rt::String kLoot("loot"), kTile("tile");
  loot = x.get(kLoot);
  min = intAttr(x, "min", 1);
  max = intAttr(x, "max", 1);
  if (x.exists(kTile)) {
    const rt::String name =
        npc::NPCEventHandler::evalString(x.get(kTile), orvexfl::events::EventHandler::createVariables());
    // A name that is not registered is reported by the lookup; no tile then.
    if (!name.isNull()) tile = tiles::Tile::get(name);
  }
  // Growth thresholds are kept in the frame units of the renderer (speed 15).
  grown = floatAttr(x, "grown", 0) * 60 / 15;
  // Unlike `grown`, not scaled: with "grown" 10 (kept as 40) and "speed" 0.1, growth from 0 takes
  // about 400 units of frame delta.
  speed = floatAttr(x, "speed", 0);
}

rt::Ref<world::Object> BushInfo::create(rt::Dynamic x, rt::Dynamic y) {
  return rt::create<Bush>(rt::Ref<BushInfo>(this), x.toInt(), y.toInt());
}

rt::Dynamic BushInfo::getIconFrame() { return rt::Dynamic(world::Object::getFrame(getAnim(rt::String("grow")), grown)); }

rt::Dynamic BushInfo::createIcon() { return rt::Dynamic(tile); }

int32_t BushInfo::getTileWidth() const { return tile ? tile->getTileWidth(0, 0) : tiles::Tile::SIZE; }

rt::String BushInfo::getBase() { return rt::String("bush"); }

// For id "fern" and state "grow" without a "grow_anim" attribute this tries "fern.grow", then
// falls back to "bush.grow". The fallback is returned without checking that it is registered, so
// Bush::doHarvest looks the name up before playing it.
rt::String BushInfo::getAnim(const rt::String& state) {
  const rt::String own = state + "_anim";
  if (xml->exists(own)) return xml->get(own);
  const rt::String named = id + "." + state;
  if (tiles::TileAnimation::anims && tiles::TileAnimation::find(named)) return named;
  static const rt::String kAnimation("animation");
  const rt::String prefix = xml->exists(kAnimation) ? xml->get(kAnimation) : getBase();
  return prefix + "." + state;
}

// The returned reference points into the cache of this definition, so a later call may change the
// text behind it; copy the name to keep it.
const rt::String& BushInfo::cachedAnim(CachedAnim& cache, const rt::String& state) {
  const bool registry = static_cast<bool>(tiles::TileAnimation::anims);
  // Whether a registry exists is compared as well as its generation, since getAnim skips the
  // "<id>.<state>" lookup without one. A null name is never treated as cached.
  if (cache.generation != tiles::TileAnimation::generation || cache.registry != registry || cache.name.isNull()) {
    cache.name = getAnim(state);
    cache.generation = tiles::TileAnimation::generation;
    cache.registry = registry;
  }
  return cache.name;
}

const rt::String& BushInfo::growAnim() {
  static const rt::String kGrow("grow");
  return cachedAnim(grow_, kGrow);
}

const rt::String& BushInfo::hitAnim() {
  static const rt::String kHit("hit");
  return cachedAnim(hit_, kHit);
}

const rt::String& BushInfo::idleAnim() {
  static const rt::String kIdle("idle");
  return cachedAnim(idle_, kIdle);
}

double BushInfo::draw() { return random ? random->call({}).toFloat() : rt::Math::random(); }

// With min 2 and max 4 the span is 3, and a draw of 0.5 gives 2 + floor(1.5) = 3. The span is
// computed in double because max - min + 1 can exceed the int32_t range. The upper bound holds
// only while draws stay below 1, which a replacement `random` must respect.
int32_t BushInfo::getCount() {
  const double span = static_cast<double>(max) - static_cast<double>(min) + 1;
  return static_cast<int32_t>(min + std::floor(span * draw()));
}

}  // namespace mining::world

RT_REGISTER(mining::world::BushInfo, "com.tamsinvoll.mining.world.BushInfo", mining::world::ObjectInfo)
void mining::world::BushInfo::__reflect(rt::ClassBuilder<BushInfo>& b) {
  using B = BushInfo;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("loot", &B::loot)
      .field("min", &B::min)
      .field("max", &B::max)
      .field("grown", &B::grown)
      .field("speed", &B::speed)
      .field("tile", &B::tile)
      .method("create", &B::create)
      .method("getIconFrame", &B::getIconFrame)
      .method("createIcon", &B::createIcon)
      .method("getBase", &B::getBase)
      .method("getAnim", &B::getAnim)
      .method("getTileWidth", &B::getTileWidth)
      .method("getCount", &B::getCount)
      .staticField("random", &B::random);
}
