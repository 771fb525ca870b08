#pragma once
// One link of an arm after its root: its world object, the next link and
// the angles of the current swing. The chain operations handle their own
// link and pass on to the next one with their own object as the link before
// (`e`, which places the next object through the enemy's sub-object rule).

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "mining/world/Object.hpp"

namespace mining::enemy {

class Arm;
class Enemy;

class ArmSegment : public rt::Object {
 public:
  RT_CLASS(ArmSegment)

  // `count` more links from definition `info` (the last of `end` when
  // given; none when count is 0 and there is no end), the first offset by
  // (dx, dy) from the link before.
  static rt::Ref<ArmSegment> create(const rt::Ref<Arm>& arm, int32_t dx, int32_t dy, int32_t count, double angle,
                                    const rt::Ref<world::ObjectInfo>& info, const rt::Ref<world::ObjectInfo>& end);
  // The links after object `e`, pointing along `angle`; the first one's
  // object is hung from `e`.
  static rt::Ref<ArmSegment> makeChild(const rt::Ref<Arm>& arm, const rt::Ref<world::Object>& e, int32_t count,
                                       double angle, const rt::Ref<world::ObjectInfo>& info,
                                       const rt::Ref<world::ObjectInfo>& end);

  // A link's object from `info` at (x, y), or null (logged with the enemy's
  // id) when the definition makes no world object.
  static rt::Ref<world::Object> makeObject(const rt::Ref<world::ObjectInfo>& info, int32_t x, int32_t y,
                                           const rt::Ref<Enemy>& enemy);

  // `root` stays null when `info` makes no world object (see makeObject).
  ArmSegment(const rt::Ref<Arm>& arm, const rt::Ref<world::ObjectInfo>& info, int32_t dx, int32_t dy, double angle);
  explicit ArmSegment(rt::EmptyTag);
  ~ArmSegment() override;

  rt::Ref<Arm> arm;
  rt::Ref<world::Object> root;
  rt::Ref<ArmSegment> child;
  double fromAngle = 0;
  double toAngle = 0;

  // A new swing for the links present in an area: new targets appended to
  // `angles`.
  void setNewAngle(const rt::Ref<world::Object>& e, double angle, double facing,
                   const rt::Ref<rt::Array<double>>& angles);
  // The angle at `t` frames into the swing, for the links in an area.
  void adjustAngle(const rt::Ref<world::Object>& e, double t, double facing);
  // Places the link's object at `angle` from `e`, mirrored by `facing`.
  void setAngle(const rt::Ref<world::Object>& e, double angle, double facing);
  // Received targets from position `index` on.
  void setAngles(const rt::Ref<world::Object>& e, const rt::Ref<rt::Array<double>>& angles, int32_t index,
                 double facing);
  // Brings back the first missing object from this link on.
  void regrow(const rt::Ref<world::Object>& e);
  void removed(const rt::Ref<rt::Event>& e);

 private:
  rt::Subscription removedSub_;
};

}  // namespace mining::enemy
