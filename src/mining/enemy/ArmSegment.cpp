/*
 * Builds an arm's chain of links and turns them. makeChild and create call each other, one link
 * per round, until the count runs out or an object cannot be made. The swing methods start at the
 * first link and recurse outwards, each placing its own object relative to the one before it.
 * setNewAngle and setAngles fix a swing's start and target, and adjustAngle then interpolates
 * between them.
 */
#include "mining/enemy/ArmSegment.hpp"

#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/enemy/Arm.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

namespace {

// Halves round toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
int32_t nearest(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

bool armSegmentLinkFacing(const world::Object& o) {
  return o.info && o.info->xml && o.info->xml->get(rt::String("linkFacing")) == rt::String("true");
}

bool inArea(const rt::Ref<world::Object>& o) { return o && o->getArea(); }

}  // namespace

rt::Ref<ArmSegment> ArmSegment::create(const rt::Ref<Arm>& arm, int32_t dx, int32_t dy, int32_t count, double angle,
                                       const rt::Ref<world::ObjectInfo>& info,
                                       const rt::Ref<world::ObjectInfo>& end) {
  // A link that cannot be made ends the chain before it.
  if (count <= 0) {
    if (!end) return nullptr;
    auto tip = rt::make<ArmSegment>(arm, end, dx, dy, angle);
    return tip->root ? tip : nullptr;
  }
  auto seg = rt::make<ArmSegment>(arm, info, dx, dy, angle);
  if (!seg->root) return nullptr;
  seg->child = makeChild(arm, seg->root, count, angle, info, end);
  return seg;
}

rt::Ref<ArmSegment> ArmSegment::makeChild(const rt::Ref<Arm>& arm, const rt::Ref<world::Object>& e, int32_t count,
                                          double angle, const rt::Ref<world::ObjectInfo>& info,
                                          const rt::Ref<world::ObjectInfo>& end) {
  const int32_t dx = nearest(std::cos(angle) * arm->diameter);
  const int32_t dy = nearest(std::sin(angle) * arm->diameter);
  // The offset follows angle, while the new link stores a, which also directs the link after it.
  // With a random value of 0.75 and deltaAng 0.4, a is angle + 0.2.
  const double a = angle + (2 * rt::Math::random() - 1) * arm->deltaAng;
  rt::Ref<ArmSegment> c = create(arm, dx, dy, count - 1, a, info, end);
  if (c && c->root) {
    c->root->parent = e;
    // The sub-object list is filled only for an Enemy; another kind of object just becomes the
    // parent.
    if (rt::Ref<Enemy> link = rt::as<Enemy>(e)) {
      if (!link->subobjects) link->subobjects = rt::make<rt::Array<rt::Ref<world::Object>>>();
      link->subobjects->push(c->root);
    }
  }
  return c;
}

rt::Ref<world::Object> ArmSegment::makeObject(const rt::Ref<world::ObjectInfo>& info, int32_t x, int32_t y,
                                              const rt::Ref<Enemy>& enemy) {
  if (!info) return nullptr;
  rt::Ref<world::Object> o;
  // A definition that throws is treated like one that returns nothing: the failure is logged and
  // the caller ends the chain.
  try {
    o = info->create(rt::Dynamic(x), rt::Dynamic(y));
  } catch (const rt::Throw&) {
    o = nullptr;
  }
  if (!o)
    RT_TRACE(rt::Dynamic(rt::String("Arm link " + info->id.std() + " of " +
                                    (enemy && enemy->info ? enemy->info->id.std() : std::string("?")) +
                                    " makes no world object")));
  return o;
}

ArmSegment::ArmSegment(rt::EmptyTag) {}
ArmSegment::~ArmSegment() = default;

// The object starts at the root's position. Both angles are equal, so interpolation stands still
// until a target arrives.
ArmSegment::ArmSegment(const rt::Ref<Arm>& a, const rt::Ref<world::ObjectInfo>& info, int32_t dx, int32_t dy,
                       double angle)
    : arm(a), fromAngle(angle), toAngle(angle) {
  const int32_t px = a && a->root ? a->root->xPos : 0, py = a && a->root ? a->root->yTile : 0;
  root = makeObject(info, px, py, a ? a->enemy : nullptr);
  if (!root) return;
  root->offsetX += dx;
  root->offsetY += dy;
  removedSub_ = rt::Subscription(root, world::BaseObject::REMOVED_FROM_AREA, rt::self(this, &ArmSegment::removed));
}

// The walk stops at the first link outside an area, so the list has no gaps and its entries match
// the links in order from the base. Each target is drawn around the new target of the link before.
void ArmSegment::setNewAngle(const rt::Ref<world::Object>& e, double a, double facing,
                             const rt::Ref<rt::Array<double>>& angles) {
  if (!inArea(root)) return;
  fromAngle = toAngle;
  toAngle = a + (2 * rt::Math::random() - 1) * arm->deltaAng;
  angles->push(toAngle);
  setAngle(e, fromAngle, facing);
  if (child) child->setNewAngle(root, toAngle, facing, angles);
}

void ArmSegment::adjustAngle(const rt::Ref<world::Object>& e, double t, double facing) {
  if (!inArea(root)) return;
  // enter_frame gets here only with a positive finite speed, so the division is defined. At speed
  // 50 and t 10, b is 0.2, and a swing from 0 to 1 radian stands at 0.2.
  const double b = t / arm->speed;
  setAngle(e, (1 - b) * fromAngle + b * toAngle, facing);
  if (child) child->adjustAngle(root, t, facing);
}

void ArmSegment::setAngle(const rt::Ref<world::Object>& e, double a, double facing) {
  const int32_t dx = static_cast<int32_t>(nearest(std::cos(a) * arm->diameter) * facing);
  const int32_t dy = nearest(std::sin(a) * arm->diameter);
  if (root->renderer && armSegmentLinkFacing(*root)) root->renderer->set_scaleX(facing);
  // The offsets are set anew first; otherwise the displacement of each frame would pile up on the
  // last. Only x is mirrored: an own offset of 3, diameter 20, angle 0 and facing -1 give -3 - 20
  // = -23.
  root->setOffset();
  root->offsetX = static_cast<int32_t>(root->offsetX * facing) + dx;
  root->offsetY = root->offsetY + dy;
  if (rt::Ref<Enemy> link = rt::as<Enemy>(e)) link->updatePos(root);
}

void ArmSegment::setAngles(const rt::Ref<world::Object>& e, const rt::Ref<rt::Array<double>>& angles, int32_t index,
                           double facing) {
  // Unlike setNewAngle, this does not ask for an area, so links that are out of it take their
  // angles too.
  if (!angles || index >= angles->length()) return;
  fromAngle = toAngle;
  toAngle = angles->get(index);
  setAngle(e, fromAngle, facing);
  if (child) child->setAngles(root, angles, index + 1, facing);
}

void ArmSegment::regrow(const rt::Ref<world::Object>&) {
  if (!root) return;
  if (!root->getArea()) {
    Arm::regrowArm(root);
    return;
  }
  if (child) child->regrow(root);
}

void ArmSegment::removed(const rt::Ref<rt::Event>&) {
  // All links share the arm's clock, so losing any of them restarts the wait.
  if (arm) arm->regrowCt = 0;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::ArmSegment, "com.tamsinvoll.mining.enemy.ArmSegment", rt::Object)
void mining::enemy::ArmSegment::__reflect(rt::ClassBuilder<ArmSegment>& b) {
  using S = ArmSegment;
  b.field("arm", &S::arm)
      .field("root", &S::root)
      .field("child", &S::child)
      .field("fromAngle", &S::fromAngle)
      .field("toAngle", &S::toAngle)
      .method("regrow", &S::regrow)
      .method("removed", &S::removed)
      .method("setAngle", &S::setAngle)
      .method("setAngles", &S::setAngles)
      .method("setNewAngle", &S::setNewAngle)
      .method("adjustAngle", &S::adjustAngle)
      .staticMethod("create", &S::create)
      .staticMethod("makeChild", &S::makeChild);
}
