/*
 * Moves a world object frame by frame through a step function that receives the object, a running
 * number ct and the frame's delta, and returns the next ct. seek and circle announce themselves
 * with a MovementEvent, wrap _seek or _circle in such a function and hand it to a new Movement.
 * The constructor ties the movement to its object, init and destroy switch the frame calls on and
 * off as the object enters and leaves an area, and kill ends it for good.
 */
#include "mining/world/Movement.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

namespace {

const rt::Atom kAddToArea{"add_to_area"};
const rt::Atom kRemovedFromArea{"removed_from_area"};

// The target a step follows: the vehicle of a player who rides one.
rt::Ref<world::Object> resolve(const rt::Ref<world::Object>& target) {
  // Looked up again at each step, so a player who boards or leaves a vehicle is followed correctly
  // from the next step on.
  if (rt::Ref<mining::Player> p = rt::as<mining::Player>(target))
    if (p->vehicle) return p->vehicle;
  return target;
}

struct Centre {
  double x, y;
};

Centre centreOf(world::Object& o) {
  rt::Ref<platform::geom::Rectangle> b = o.getBounds();
  return {b->x + b->width * 0.5, b->y + b->height * 0.5};
}

// The sign of the target's horizontal scale (1 without renderer).
double facing(world::Object& target) {
  if (!target.renderer) return 1;
  const double s = target.renderer->get_scaleX();
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

bool hasLocalPlayer() {
  rt::Ref<mining::Main> app = mining::Main::running();
  return app && app->player;
}

}  // namespace

Movement::Movement(rt::EmptyTag) {}

Movement::Movement(const rt::Ref<world::Object>& obj, rt::Ref<rt::Function> fn, bool p) {
  if (!obj) rt::throwString(rt::kNullObjectReference);
  ct = 0;
  // An object has one movement at a time: the earlier one is stopped before this one takes its
  // place.
  if (obj->movement) obj->movement->kill();
  obj->movement = rt::Ref<Movement>(this);
  object = obj;
  setPos = std::move(fn);
  paused = p;
  obj->addEventListener(kAddToArea, rt::self(this, &Movement::init));
  obj->addEventListener(kRemovedFromArea, rt::self(this, &Movement::destroy));
  // An object already in an area will not send "add_to_area" for it again, so the frame calls are
  // started here.
  if (obj->getArea()) init(nullptr);
}

void Movement::init(const rt::Ref<rt::Event>&) {
  // Drops an earlier registration first, so that repeated calls do not leave two running.
  destroy(nullptr);
  if (!object) return;
  if (paused)
    platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::self(this, &Movement::handle_frame));
  else
    orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(this));
}

void Movement::destroy(const rt::Ref<rt::Event>&) {
  // Must take the same branch as init did, so paused has to keep its value while the frame calls
  // run.
  if (paused)
    platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, rt::self(this, &Movement::handle_frame));
  else
    orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this));
}

void Movement::handle_frame(const rt::Ref<rt::Event>&) { enter_frame(orvexfl::OrvexFL::frameTime); }

void Movement::kill() {
  // Makes a second call harmless, since the object is cleared at the end of the first.
  if (!object) return;
  rt::Ref<Movement> hold(this);  // the hub may hold the last reference
  object->removeEventListener(kAddToArea, rt::self(this, &Movement::init));
  object->removeEventListener(kRemovedFromArea, rt::self(this, &Movement::destroy));
  destroy(nullptr);
  // Object and movement refer to each other; clearing this side breaks the cycle.
  object = nullptr;
}

void Movement::enter_frame(double delta) {
  // The step function may replace or kill this movement, which must still exist when ct is written
  // afterwards.
  rt::Ref<Movement> hold(this);
  rt::Ref<Area> a = object ? object->getArea() : nullptr;
  if (!a) {
    kill();
    return;
  }
  // An area that is neither initialised nor drawn ends the movement instead of suspending it.
  if (!a->isInit && !a->renderer) {
    kill();
    return;
  }
  // Without a local player the step is skipped and ct keeps its value, so the movement resumes
  // where it was.
  if (!hasLocalPlayer()) return;
  rt::Dynamic r = rt::callFunction(rt::Dynamic(setPos), {rt::Dynamic(object), rt::Dynamic(ct), rt::Dynamic(delta)});
  // A step function that returns no number starts again from 0.
  ct = r.isNumber() ? r.toFloat() : 0;
}

void Movement::seek(const rt::Ref<world::Object>& obj, const rt::Ref<world::Object>& target, double speed, bool p,
                    double offX, double offY, double catchUp) {
  // Pixels per unit of delta, from a speed in tiles: a speed of 6 gives 16 * 6 / 60 = 1.6.
  const double step = 16 * speed / 60;
  // Returns before the object is touched, so a missing target leaves its current movement running.
  if (!target) return;
  obj->dispatchEvent(rt::make<MovementEvent>(MOVEMENT_SEEK, target, speed, offX, offY, catchUp, 0.0));
  // The target is held weakly: a movement never keeps its target alive.
  rt::WeakRef<world::Object> weak(target);
  auto fn = rt::nativeFunction(
      [weak, offX, offY, catchUp, step](rt::Args args) {
        return rt::Dynamic(_seek(weak.lock(), offX, offY, catchUp, step, args[0].cast<world::Object>(),
                                 args[1].toFloat(), args[2].toFloat()));
      },
      3);
  rt::make<Movement>(obj, fn, p);
}

double Movement::_seek(const rt::Ref<world::Object>& rawTarget, double offX, double offY, double catchUp,
                       double step, const rt::Ref<world::Object>& obj, double ct, double delta) {
  rt::Ref<world::Object> target = resolve(rawTarget);
  // A target that is gone or in no area leaves the object waiting in place; ct goes back unchanged
  // so that no remainder is lost.
  if (!target || !target->getArea()) return ct;
  const double sign = facing(*target);
  const Centre tc = centreOf(*target);
  const Centre oc = centreOf(*obj);
  double dx = (tc.x + sign * offX) - oc.x;
  double dy = (tc.y + offY) - oc.y;
  if (rt::Ref<Area> a = obj->getArea()) {
    const int32_t loop = a->getLoop();
    if (loop > 0) {
      const double w = loop * 16.0;
      // In an area that wraps around, the shorter way is taken. With a loop of 100 tiles w is
      // 1600, and a distance of 1500 becomes -100.
      if (dx > w / 2)
        dx -= w;
      else if (dx < -w / 2)
        dx += w;
    }
  }
  const double dist = std::sqrt(dx * dx + dy * dy);
  // Close enough: the object rests and the stored remainders are dropped. This also keeps the
  // division by d below away from 0.
  if (dist <= 1) return 0;
  double d = dist;
  // Beyond catchUp pixels the speed grows with the distance: at 64 pixels with a catchUp of 32 the
  // object moves twice as fast.
  if (catchUp > 0 && dist > catchUp) d = catchUp;
  const double k = step * delta / d;
  // ct packs the two fractions of a pixel left over by the last step: the whole part is the x
  // fraction in 1/16384, the rest is the y fraction. 4096.5 stands for 0.25 in x and 0.5 in y.
  // Without them, steps below one pixel would be lost.
  const double n = std::floor(ct);
  const double rx = n / 16384;
  const double ry = ct - n;
  const double X = rx + k * dx;
  const double Y = ry + k * dy;
  // Rounding down, also for negative moves, leaves remainders from 0 up to 1, which is what the
  // packing needs.
  const double ix = std::floor(X);
  const double iy = std::floor(Y);
  obj->setPosition(obj->xPos + static_cast<int32_t>(ix), obj->yTile + static_cast<int32_t>(iy));
  return std::floor((X - ix) * 16384 + 0.5) + (Y - iy);
}

void Movement::circle(const rt::Ref<world::Object>& obj, const rt::Ref<world::Object>& target, double radius,
                      double speed, bool p, double offX, double offY, const rt::Dynamic& angle) {
  const double angularSpeed = speed / 60;
  if (!target) return;
  double start;
  if (angle.isNumber()) {
    // A given angle is in radians, as it goes straight to cos and sin; without one the circle
    // starts at the object's present direction from the target.
    start = angle.toFloat();
  } else {
    const Centre oc = centreOf(*obj);
    const Centre tc = centreOf(*target);
    start = std::atan2(oc.y - tc.y, oc.x - tc.x);
  }
  obj->dispatchEvent(rt::make<MovementEvent>(MOVEMENT_CIRCLE, target, speed, offX, offY, start, radius));
  rt::WeakRef<world::Object> weak(target);
  const double radiusPixels = radius * 16;
  auto fn = rt::nativeFunction(
      [weak, offX, offY, radiusPixels, angularSpeed](rt::Args args) {
        return rt::Dynamic(_circle(weak.lock(), offX, offY, radiusPixels, angularSpeed,
                                   args[0].cast<world::Object>(), args[1].toFloat(), args[2].toFloat()));
      },
      3);
  auto m = rt::make<Movement>(obj, fn, p);
  // At speed 0 the angle stays where it starts: ct then counts frames only.
  m->ct = angularSpeed != 0 ? start / angularSpeed : 0;
  // A step with delta 0 puts the object on the circle at once instead of at the next frame, and
  // leaves ct as it is.
  m->enter_frame(0);
}

double Movement::_circle(const rt::Ref<world::Object>& rawTarget, double offX, double offY, double radiusPixels,
                         double angularSpeed, const rt::Ref<world::Object>& obj, double ct, double delta) {
  rt::Ref<world::Object> target = resolve(rawTarget);
  if (!target || !target->getArea()) return ct;
  double cx, cy;
  // The position of the renderer is preferred, so the circle follows what is drawn; the centre of
  // the bounds serves only without one.
  if (target->renderer) {
    cx = target->renderer->get_x();
    cy = target->renderer->get_y();
  } else {
    const Centre c = centreOf(*target);
    cx = c.x;
    cy = c.y;
  }
  const double sign = facing(*target);
  const double angle = angularSpeed * ct;
  const double px = cx + sign * offX + std::cos(angle) * radiusPixels;
  const double py = cy + offY + std::sin(angle) * radiusPixels;
  // Converts the centre into the object's own position, half a width to the left and, vertically,
  // half a height down less one tile. An object of 16 x 32 centred on (100, 100) is set to (92,
  // 100).
  obj->setPosition(static_cast<int32_t>(std::floor(px - obj->_width * 0.5 + 0.5)),
                   static_cast<int32_t>(std::floor(py + obj->_height * 0.5 - 16 + 0.5)));
  return ct + delta;
}

MovementEvent::MovementEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

// d depends on the event type: seek passes its catchUp distance, circle its start angle. radius is
// in tiles, and seek passes 0.
MovementEvent::MovementEvent(rt::Atom type, rt::Ref<world::Object> t, double s, double x, double y, double d,
                             double r)
    : rt::Event(type), otarget(std::move(t)), speed(s), offX(x), offY(y), data(d), radius(r) {}

}  // namespace mining::world

RT_REGISTER(mining::world::Movement, "com.tamsinvoll.mining.world.Movement", rt::Object)
void mining::world::Movement::__reflect(rt::ClassBuilder<Movement>& b) {
  using M = Movement;
  // A movement made by a script may leave out paused and then runs on the shared frame list, not
  // on the stage's event.
  b.ctor<rt::Ref<world::Object>, rt::Ref<rt::Function>, bool>(rt::opt(false))
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("object", &M::object)
      .field("ct", &M::ct)
      .field("setPos", &M::setPos)
      .field("paused", &M::paused)
      .method("init", &M::init)
      .method("destroy", &M::destroy)
      .method("handle_frame", &M::handle_frame)
      .method("enter_frame", &M::enter_frame)
      .method("kill", &M::kill)
      .staticMethod("seek", &M::seek, rt::opt(false), rt::opt(0.0), rt::opt(0.0), rt::opt(-1.0))
      .staticMethod("circle", &M::circle, rt::opt(false), rt::opt(0.0), rt::opt(0.0), rt::opt(rt::Dynamic()))
      .staticMethod("_seek", &M::_seek)
      .staticMethod("_circle", &M::_circle)
      .staticValue("MOVEMENT_CIRCLE", M::MOVEMENT_CIRCLE)
      .staticValue("MOVEMENT_SEEK", M::MOVEMENT_SEEK);
}

RT_REGISTER(mining::world::MovementEvent, "com.tamsinvoll.mining.world.MovementEvent", rt::Event)
void mining::world::MovementEvent::__reflect(rt::ClassBuilder<MovementEvent>& b) {
  using E = MovementEvent;
  b.ctor<rt::Atom, rt::Ref<world::Object>, double, double, double, double, double>(rt::opt(0.0))
      .field("otarget", &E::otarget)
      .field("speed", &E::speed)
      .field("offX", &E::offX)
      .field("offY", &E::offY)
      .field("data", &E::data)
      .field("radius", &E::radius);
}
