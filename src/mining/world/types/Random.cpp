/*
 * Keeps a sprite walking by starting a new position lerp whenever advanceFrame finds none under
 * way. Direction lives in the sign of the horizontal scale, and the tiles counter spaces out the
 * chance turns. The optional fade runs beside the walk on its own alpha track, with two callbacks
 * that start each other.
 */
#include "mining/world/types/Random.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/world/LightInfo.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"

namespace mining::world::types {

rt::Ref<rt::Function> Random::random;

namespace {

rt::String attr(const rt::Ref<rt::Object>& element, const char* name) {
  return element ? LightInfo::attrOf(element, rt::String(name)) : rt::String();
}

int32_t randomColumnAttr(const rt::Ref<rt::Object>& element, const char* name) {
  const rt::String v = attr(element, name);
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// The element's animation, else the tile's idle one.
rt::String animationOf(const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& element) {
  rt::String a = attr(element, "animation");
  if (!a.isNull()) return a;
  rt::Ref<tiles::Tile> t = rt::as<tiles::Tile>(tile);
  // A tile with id "moth" gives "moth.idle"; an object that is not a tile gives "null.idle".
  return rt::String((t ? t->id.std() : std::string("null")) + ".idle");
}

const rt::String& positionTrack() {
  return lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
}

}  // namespace

Random::Random(const rt::Ref<world::Area>& a, const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& element)
    : tiles::render::PlayAnimation(tile, animationOf(tile, element), 10, true, nullptr, -0.5, -0.5), area(a) {
  if (roll() < 0.5) set_scaleX(-get_scaleX());
  fromX = randomColumnAttr(element, "fromX");
  toX = randomColumnAttr(element, "toX");
  tiles = TURN_STEPS;
  if (attr(element, "fade") == rt::String("true")) {
    set_alpha(0.5);
    lerp1();
  }
}

double Random::roll() { return random ? random->call({}).toFloat() : rt::Math::random(); }

void Random::setAnimation(const rt::String& name, double, double) {
  tiles::render::PlayAnimation::setAnimation(name, -0.5, -0.5);
}

// Each half of the pulse starts the other when it ends, so one call from the constructor keeps the
// fade going.
void Random::lerp1() { lerp(rt::make<lerps::AlphaKeyframe>(0.75), 40, rt::self(this, &Random::lerp2)); }

void Random::lerp2() { lerp(rt::make<lerps::AlphaKeyframe>(0.5), 40, rt::self(this, &Random::lerp1)); }

void Random::advanceFrame(double delta) {
  rt::Ref<Random> hold(this);
  // Looks for the position track alone: a fading sprite also has an alpha track, so waiting for no
  // tracks at all would hold up its walk.
  if (!tracks || !tracks->tracks || !tracks->tracks->exists(positionTrack())) {
    if (--tiles == 0) {
      tiles = TURN_STEPS;
      if (roll() < 0.5) set_scaleX(-get_scaleX());
    }
    double nx = get_x() - get_scaleX() * 16;
    // Rounds to the nearest multiple of 16, so nx 50 is column 3 and 60 is column 4. Both bounds
    // belong to the stretch.
    const int32_t column = rt::floatToInt(std::floor(nx / 16 + 0.5));
    // One test per step: a refused step turns and goes the other way.
    if (column < fromX || column > toX) {
      // Restarts the count, so the next chance turn is a full 32 steps away. With fromX 2, x 32
      // and scale 1, nx 16 is column 1 and refused; the step goes to 48 instead.
      tiles = TURN_STEPS;
      set_scaleX(-get_scaleX());
      nx = get_x() - get_scaleX() * 16;
    }
    lerp(rt::make<lerps::PositionKeyframe>(nx, get_y()), 40);
  }
  tiles::render::PlayAnimation::advanceFrame(delta);
}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::Random, "com.tamsinvoll.mining.world.types.Random", tiles::render::PlayAnimation)
void mining::world::types::Random::__reflect(rt::ClassBuilder<Random>& b) {
  using R = Random;
  b.ctor<rt::Ref<world::Area>, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .property("area", &R::get_area, nullptr)
      .field("fromX", &R::fromX)
      .field("toX", &R::toX)
      .field("tiles", &R::tiles)
      .staticField("random", &R::random)
      .method("lerp1", &R::lerp1)
      .method("lerp2", &R::lerp2);
}
