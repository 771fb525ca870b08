/*
 * Runs the bird as a chain of callbacks, each step naming its successor in onComplete or at the
 * end of a lerp. Idle leads to hop, which moves or turns the bird and returns to idle. When a
 * blocking object is near and no track is in progress, advanceFrame breaks in and the chain goes
 * through leap, fly, land and land2 back to idle. The horizontal scale carries the direction from
 * step to step.
 */
#include "mining/world/types/Bird.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Math.hpp"
#include "runtime/Std.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world::types {

rt::Ref<rt::Function> Bird::random;

namespace {

int32_t columnAttr(const rt::Ref<rt::Object>& element, const char* name) {
  const rt::String v = element ? LightInfo::attrOf(element, rt::String(name)) : rt::String();
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

Bird::Bird(const rt::Ref<world::Area>& a, const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& element)
    : tiles::render::PlayAnimation(tile, rt::String("bird.idle"), 20, false, nullptr, -0.5, -0.5), area(a) {
  onComplete = rt::self(this, &Bird::hop);
  // The base constructor cannot reach this class's setAnimation, so the daylight rule is applied
  // here for the first picture.
  showByDaylight();
  if (roll() < 0.5) set_scaleX(-get_scaleX());
  fromX = columnAttr(element, "fromX");
  toX = columnAttr(element, "toX");
}

double Bird::roll() { return random ? random->call({}).toFloat() : rt::Math::random(); }

void Bird::showByDaylight() {
  rt::Ref<mining::Main> app = mining::Main::running();
  // Without a running app it counts as noon. Hours 5.0 and 20.0 still show the bird, 20.5 hides
  // it.
  const double hour = app ? app->game_time : 12.0;
  set_alpha(hour < 5 || hour > 20 ? 0.0 : 1.0);
}

void Bird::setAnimation(const rt::String& name, double, double) {
  tiles::render::PlayAnimation::setAnimation(name, -0.5, -0.5);
  showByDaylight();
}

void Bird::playIdle() {
  setFrame(0);
  setAnimation(rt::String("bird.idle"));
  loop = false;
  onComplete = rt::self(this, &Bird::hop);
}

void Bird::hop() {
  const double s = get_scaleX();
  const double nx = get_x() - sign(s) * 16;
  // With fromX 3 and toX 6, nx must lie from 52 to 92: 88 passes, 104 turns the bird. Equal
  // columns let no nx pass, so it only turns on the spot. Clearing lastHop on a turn keeps a
  // chance turn from directly following another turn.
  if (nx < 16.0 * fromX + 4 || nx > 16.0 * toX - 4 || (lastHop && roll() < 0.5)) {
    lastHop = false;
    set_scaleX(-s);
    playIdle();
    return;
  }
  lastHop = true;
  setFrame(0);
  static const rt::String kHop("bird.hop");
  setAnimation(kHop);
  loop = false;
  onComplete = rt::self(this, &Bird::playIdle);
  // The move lasts as long as the hop animation; at least one frame, so a
  // hop of no length still lands on the next tile.
  int32_t frames = 1;
  if (rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::find(kHop); a && deltaFrame > 0)
    frames = std::max(1, rt::floatToInt(std::floor(a->totalLength() / deltaFrame)));
  lerp(rt::make<lerps::PositionKeyframe>(nx, get_y()), frames);
}

void Bird::fly() {
  setAnimation(rt::String("bird.fly"));
  loop = true;
  // The end of the lerp leads on to land, not the end of the looping animation, so the leap's
  // callback is cleared.
  onComplete = nullptr;
  const double s = get_scaleX();
  lerp(rt::make<lerps::PositionKeyframe>(get_x() - s * LEG, get_y() - LEG), 100, rt::self(this, &Bird::land));
}

void Bird::land() {
  const double s = get_scaleX();
  double t = get_x() - s * LEG;
  const double y = get_y();
  // The spot is tested at y + LEG, the height fly started from. Otherwise it is drawn from the
  // stretch: columns 10 to 20 and a roll of 0.25 give 200.
  if (!(16.0 * fromX + 4 <= t && t <= 16.0 * toX - 4) || objectOverlap(t, y + LEG))
    t = ((toX - fromX) * roll() + fromX) * 16;
  // Moves the start so the glide keeps its slope and still ends at t: for t 200 at scale 1 it
  // starts at 376. If t was kept, x stays the same.
  set_x(t + s * LEG);
  lerp(rt::make<lerps::PositionKeyframe>(t, y + LEG), 100, rt::self(this, &Bird::land2));
}

void Bird::land2() {
  setAnimation(rt::String("bird.land"));
  loop = false;
  onComplete = rt::self(this, &Bird::playIdle);
}

bool Bird::hasObject(int32_t tx, int32_t ty) {
  // The area is held weakly; once it is gone nothing blocks.
  rt::Ref<world::Area> a = area.lock();
  if (!a || !a->objects) return false;
  rt::Dynamic it(a->objects->getObjectsInTile(tx, ty));
  while (orvex::common::iteratorHasNext(it)) {
    rt::Ref<world::Object> o = orvex::common::iteratorNext(it).as<world::Object>();
    if (o && o->isBlocking(nullptr)) return true;
  }
  return false;
}

bool Bird::objectOverlap(double x, double y) {
  const int32_t tx = rt::floatToInt(std::floor((x / 16 - 0.5) + 0.5));
  const int32_t ty = rt::floatToInt(std::floor((y / 16 - 0.5) + 0.5));
  return hasObject(tx - 1, ty) || hasObject(tx, ty) || hasObject(tx + 1, ty);
}

void Bird::advanceFrame(double delta) {
  // Keeps the bird alive to the end of the call, should a callback drop the last other reference.
  rt::Ref<Bird> hold(this);
  if ((!tracks || tracks->isEmpty()) && objectOverlap(get_x(), get_y())) {
    setAnimation(rt::String("bird.leap"));
    loop = false;
    onComplete = rt::self(this, &Bird::fly);
  }
  tiles::render::PlayAnimation::advanceFrame(delta);
}

}  // namespace mining::world::types

RT_REGISTER(mining::world::types::Bird, "com.tamsinvoll.mining.world.types.Bird", tiles::render::PlayAnimation)
void mining::world::types::Bird::__reflect(rt::ClassBuilder<Bird>& b) {
  using B = Bird;
  b.ctor<rt::Ref<world::Area>, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .property("area", &B::get_area, nullptr)
      .field("lastHop", &B::lastHop)
      .field("fromX", &B::fromX)
      .field("toX", &B::toX)
      .staticField("random", &B::random)
      .method("playIdle", &B::playIdle)
      .method("hop", &B::hop)
      .method("fly", &B::fly)
      .method("land", &B::land)
      .method("land2", &B::land2)
      .method("objectOverlap", &B::objectOverlap)
      .method("hasObject", &B::hasObject);
}
