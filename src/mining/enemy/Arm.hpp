#pragma once
// A tentacle arm of an enemy: a chain of world objects hung from it. The
// root object is fixed to the enemy (offset by the arm's x and y); each
// link after it stands `diameter` pixels from the one before, in the
// direction of its own angle. The objects are enemies of the arm's
// definition (the tip may be any object of the "end" definition); they
// enter and leave the area with the enemy and carry the links after them.
//
// Swinging: every `speed` frames the machine that owns the area picks a new
// target angle for every link present (each within `deltaAng` of the
// previous link's target, the first within `deltaAng` of `angle`) and
// announces them ("arm_move", an ArmEvent on the enemy); during the swing
// each link turns linearly from its old angle to its target. Other machines
// follow the received angles (`setAngles`). The chain mirrors with the
// enemy's facing. A `speed` that is not a positive finite number (a data
// speed of 0 gives an infinite one) makes an arm that holds still.
//
// Regrowth: more than `regrow` frames after the last cut (or the last
// regrowth), the owner brings back the missing object nearest the base,
// healed to full; one object per wait. `regrow` <= 0 never regrows.
//
// The enemy's sprite runs the arm's frame step while it is on the stage
// (`addListeners` / `removeListeners`).

#include <cstdint>

#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "mining/world/Object.hpp"

namespace lerps {
class LerpSpriteBase;
}

namespace mining::enemy {

class ArmSegment;
class Enemy;

class Arm : public rt::Object, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(Arm)

  // An arm of `length` links of definition `info` (the last one of `end`
  // when given), or null: for a length of 0, and for a negative length,
  // which is reported with the enemy's definition id; also null when the
  // root cannot be made, and a link that cannot be made ends the chain
  // before it (both logged).
  static rt::Ref<Arm> create(const rt::Ref<Enemy>& enemy, const rt::Ref<world::ObjectInfo>& info, int32_t x,
                             int32_t y, int32_t length, double angle, double angleDelta, double diameter,
                             const rt::Ref<world::ObjectInfo>& end, double regrow, double speed);

  Arm(const rt::Ref<Enemy>& enemy, const rt::Ref<world::ObjectInfo>& info, int32_t x, int32_t y, double angle,
      double deltaAng, double diameter, double regrow, double speed);
  explicit Arm(rt::EmptyTag);
  ~Arm() override;

  rt::Ref<world::Object> root;
  rt::Ref<ArmSegment> child;
  rt::Ref<Enemy> enemy;
  double angleP = 0;
  double angle = 0;
  double deltaAng = 0;
  double diameter = 0;
  double speed = 0;
  double regrow = 0;
  double regrowCt = 0;

  // Runs the frame step while `sprite` is on the stage (at once when it is).
  void addListeners(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  // Stops following `sprite`'s stage presence and stops the frame step (its
  // state is kept for the next stage entry).
  void removeListeners(const rt::Ref<lerps::LerpSpriteBase>& sprite);
  // Registers the frame step (never twice).
  void init(const rt::Ref<rt::Event>& e);
  void destroy(const rt::Ref<rt::Event>& e);
  // The enemy stands in an area this machine drives.
  bool isOwner();
  void enter_frame(double dt) override;
  // Received target angles, from the base outwards; extra ones are ignored,
  // links past the end of the list keep theirs.
  void setAngles(const rt::Ref<rt::Array<double>>& angles);
  // Brings back the first missing object of the chain (at most one).
  void _regrow();
  // A cut: restarts the wait before regrowing.
  void removed(const rt::Ref<rt::Event>& e);
  // Puts `o` back into its parent's area at full health (only when the
  // parent is an enemy in an area); "regrow" is dispatched on `o`.
  static void regrowArm(const rt::Ref<world::Object>& o);

  // +1 or -1 by the enemy sprite's scale (0 for a zero scale), +1 without one.
  double facing() const;
  // Whether the arm swings at all (a positive finite speed).
  bool swings() const;

 private:
  rt::Subscription removedSub_;
  rt::Subscription addedToStageSub_;
  rt::Subscription removedFromStageSub_;
};

}  // namespace mining::enemy
