/*
 * Builds an enemy's arm and drives it frame by frame. create makes the root object and then the
 * chain of links. While the enemy's sprite is on the stage, enter_frame advances two clocks, one
 * for regrowing and one for the swing, and passes each swing step down the chain through the first
 * link. On the owner a finished swing yields new targets and an event; elsewhere setAngles
 * supplies the targets and restarts the swing.
 */
#include "mining/enemy/Arm.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/enemy/ArmEvent.hpp"
#include "mining/enemy/ArmSegment.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

namespace {

bool linkFacing(const world::Object& o) {
  return o.info && o.info->xml && o.info->xml->get(rt::String("linkFacing")) == rt::String("true");
}

}  // namespace

// The root is extra to what makeChild counts. With length 3 and no end, two links follow the root;
// with an end, two links of info and then the tip follow it.
rt::Ref<Arm> Arm::create(const rt::Ref<Enemy>& enemy, const rt::Ref<world::ObjectInfo>& info, int32_t x, int32_t y,
                         int32_t length, double angle, double angleDelta, double diameter,
                         const rt::Ref<world::ObjectInfo>& end, double regrow, double speed) {
  if (length == 0 || !info) return nullptr;
  if (length < 0) {
    // A chain is built until its count reaches 0: a negative one has none.
    RT_TRACE(rt::Dynamic(rt::String("Negative arm length " + std::to_string(length) + " in " +
                                    (enemy && enemy->info ? enemy->info->id.std() : std::string("?")))));
    return nullptr;
  }
  // The root must exist before the links, because each link's constructor reads its start position
  // from arm->root.
  auto arm = rt::make<Arm>(enemy, info, x, y, angle, angleDelta, diameter, regrow, speed);
  if (!arm->root) return nullptr;
  arm->child = ArmSegment::makeChild(arm, arm->root, length, angle, info, end);
  return arm;
}

// The swing clock starts at a full speed, so the owner picks targets on the first step that gets
// that far instead of waiting out a swing. x and y are added to the offset the object already has.
Arm::Arm(const rt::Ref<Enemy>& e, const rt::Ref<world::ObjectInfo>& info, int32_t x, int32_t y, double a,
         double da, double d, double rg, double sp)
    : enemy(e), angleP(sp), angle(a), deltaAng(da), diameter(d), speed(sp), regrow(rg), regrowCt(0) {
  const int32_t px = e ? e->xPos : 0, py = e ? e->yTile : 0;
  root = ArmSegment::makeObject(info, px, py, e);
  if (!root) return;
  root->offsetX += x;
  root->offsetY += y;
  removedSub_ = rt::Subscription(root, world::BaseObject::REMOVED_FROM_AREA, rt::self(this, &Arm::removed));
}

Arm::Arm(rt::EmptyTag) {}

// While registered the frame hub holds the arm, so an arm that dies is no
// longer registered (or the hub itself is letting go of its listeners).
Arm::~Arm() = default;

void Arm::addListeners(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  if (!sprite) return;
  addedToStageSub_ = rt::Subscription(sprite, rt::Event::ADDED_TO_STAGE, rt::self(this, &Arm::init));
  removedFromStageSub_ = rt::Subscription(sprite, rt::Event::REMOVED_FROM_STAGE, rt::self(this, &Arm::destroy));
  if (sprite->__announcedOnStage()) init(nullptr);
}

void Arm::removeListeners(const rt::Ref<lerps::LerpSpriteBase>&) {
  addedToStageSub_.clear();
  removedFromStageSub_.clear();
  // The sprite lets go of the arm while it leaves the stage, before the
  // arm's own "removedFromStage" listener would run: unregister here, or the
  // arm would keep running (and be held by the hub) with nothing shown.
  destroy(nullptr);
}

void Arm::init(const rt::Ref<rt::Event>& e) {
  // Unregistering first leaves one registration even when init runs twice without a destroy
  // between.
  destroy(e);
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

void Arm::destroy(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
}

bool Arm::isOwner() {
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  return a && a->isActivePlayer();
}

double Arm::facing() const {
  if (!enemy || !enemy->renderer) return 1;
  const double s = enemy->renderer->get_scaleX();
  return s > 0 ? 1 : (s < 0 ? -1 : 0);
}

bool Arm::swings() const { return speed > 0 && std::isfinite(speed); }

void Arm::enter_frame(double dt) {
  // Listeners run from here may drop the last outside reference; this one keeps the arm alive to
  // the end of the step.
  rt::Ref<Arm> hold(this);
  regrowCt += dt;
  // This comes before the root check so that a missing root can be brought back. The clock
  // restarts on every machine, but just the owner regrows. With regrow 100 and dt 1, step 101 is
  // the first to pass the test.
  if (regrow > 0 && regrowCt > regrow) {
    regrowCt = 0;
    if (isOwner()) _regrow();
  }
  if (!root || !root->getArea()) return;
  const double f = facing();
  if (root->renderer && linkFacing(*root)) root->renderer->set_scaleX(f);
  // An arm without a usable swing length holds still (an infinite length
  // would turn the swing clock into NaN).
  if (!swings()) return;
  if (angleP >= speed) {
    // After a full swing, a machine that does not own the area stops here and holds the pose until
    // setAngles resets the clock.
    if (!isOwner()) return;
    // Subtracting keeps the overshoot: at speed 50, a clock of 50.5 goes on from 0.5.
    angleP -= speed;
    if (!child) return;
    auto list = rt::make<rt::Array<double>>();
    child->setNewAngle(root, angle, f, list);
    // The list stays empty when the first link is out of the area, and then there is nothing to
    // announce.
    if (list->length() > 0 && enemy) enemy->dispatchEvent(rt::make<ArmEvent>(ArmEvent::ARM_MOVE, hold, list));
  } else {
    angleP += dt;
    if (child) child->adjustAngle(root, angleP, f);
  }
}

void Arm::setAngles(const rt::Ref<rt::Array<double>>& angles) {
  if (child && angles) child->setAngles(root, angles, 0, facing());
  angleP = 0;
}

void Arm::_regrow() {
  if (!root) return;
  if (!root->getArea()) {
    regrowArm(root);
    return;
  }
  if (child) child->regrow(root);
}

void Arm::removed(const rt::Ref<rt::Event>&) { regrowCt = 0; }

void Arm::regrowArm(const rt::Ref<world::Object>& o) {
  if (!o) return;
  rt::Ref<Enemy> parent = rt::as<Enemy>(o->parent);
  rt::Ref<world::Area> area = parent ? parent->getArea() : nullptr;
  if (!area || !area->objects) return;
  o->dispatchEvent(rt::make<rt::Event>(rt::Atom("regrow")));
  if (o->renderer) {
    orvexfl::OrvexFL::remove(o->renderer);
    o->renderer = nullptr;
  }
  // Health is topped up to the rounded maximum: with a maximum of 99.6 and health -20, h is 120.
  // An object already at or above it is left alone.
  const int32_t h = static_cast<int32_t>(std::floor(o->getMaxHealth() + 0.5)) - o->health;
  if (h > 0) o->addHealth(h);
  rt::Ref<Enemy> link = rt::as<Enemy>(o);
  rt::Ref<rt::Array<rt::Ref<world::Object>>> subs = link ? link->subobjects : nullptr;
  // The list is detached during the add so that the links after this one do not come in with it;
  // each waits for its own regrowth.
  if (link) link->subobjects = nullptr;
  parent->updatePos(o);
  area->objects->add(o);
  if (link) link->subobjects = subs;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Arm, "com.tamsinvoll.mining.enemy.Arm", rt::Object)
void mining::enemy::Arm::__reflect(rt::ClassBuilder<Arm>& b) {
  using A = Arm;
  b.implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("root", &A::root)
      .field("child", &A::child)
      .field("enemy", &A::enemy)
      .field("angleP", &A::angleP)
      .field("angle", &A::angle)
      .field("deltaAng", &A::deltaAng)
      .field("diameter", &A::diameter)
      .field("speed", &A::speed)
      .field("regrow", &A::regrow)
      .field("regrowCt", &A::regrowCt)
      .method("init", &A::init)
      .method("destroy", &A::destroy)
      .method("isOwner", &A::isOwner)
      .method("_regrow", &A::_regrow)
      .method("removed", &A::removed)
      .method("setAngles", &A::setAngles)
      .method("enter_frame", &A::enter_frame)
      .method("addListeners", &A::addListeners)
      .method("removeListeners", &A::removeListeners)
      .staticMethod("create", &A::create)
      .staticMethod("regrowArm", &A::regrowArm);
}
