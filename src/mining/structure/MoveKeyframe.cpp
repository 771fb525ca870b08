/*
 * Computes the car offsets between two keyframes and puts them into effect. `interp` makes a new
 * keyframe for each step and leaves both ends unchanged, and `apply` moves the car and then
 * informs the player. The elevator is locked anew at each use; once it is gone, `setFromObject`
 * and `apply` do nothing.
 */
#include "mining/structure/MoveKeyframe.hpp"

#include <cmath>

#include "lerp/LerpTrack.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/structure/Elevator.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::structure {

MoveKeyframe::MoveKeyframe(const rt::Ref<Elevator>& o, int32_t y) : obj(o), y(y) {}

rt::Ref<Elevator> MoveKeyframe::get_obj() const { return obj.lock(); }
void MoveKeyframe::set_obj(const rt::Ref<Elevator>& o) { obj = o; }

// Copies the elevator reference along with the offset, so this keyframe then acts on the other's
// elevator.
void MoveKeyframe::set(const rt::Ref<lerps::Keyframe>& k) {
  const MoveKeyframe& o = same<MoveKeyframe>(k);
  obj = o.obj;
  y = o.y;
}

void MoveKeyframe::setFromObject(const rt::Ref<platform::display::DisplayObject>&) {
  if (rt::Ref<Elevator> e = obj.lock()) y = e->elevator_dy;
}

rt::Ref<lerps::Keyframe> MoveKeyframe::interp(const rt::Ref<rt::Object>& interpolator,
                                              const rt::Ref<lerps::Keyframe>& k, double t) {
  // Stops here on null, before the by-name call below could be tried on it.
  if (!interpolator) rt::throwNullReference();
  const MoveKeyframe& o = same<MoveKeyframe>(k);
  double v = 0.0;
  if (auto* track = dynamic_cast<lerps::LerpTrack*>(interpolator.get())) {
    v = track->interp(y, o.y, t);
  } else {  // an interpolation of a script's making answers by name
    rt::Dynamic r = rt::ByName::callScript(rt::Dynamic(interpolator), rt::Atom("interp"),
                                           {rt::Dynamic(y), rt::Dynamic(o.y), rt::Dynamic(t)});
    v = r.isNull() ? 0.0 : r.toFloat();
  }
  // Halves round upward: 12.5 becomes 13 and -12.5 becomes -12. The new keyframe takes this one's
  // elevator, not that of `k`.
  return rt::make<MoveKeyframe>(obj.lock(), static_cast<int32_t>(std::floor(v + 0.5)));
}

void MoveKeyframe::apply(const rt::Ref<platform::display::DisplayObject>&) {
  rt::Ref<Elevator> e = obj.lock();
  if (!e) return;
  // Without power the animation runs on but the car stays.
  if (!e->canOperate()) return;
  e->setElevatorY(y, orvexfl::OrvexFL::frameTime);
  // Comes after the move so that the player's update sees the car's new offset; a step skipped for
  // lack of power does not reach it.
  if (rt::Ref<Main> app = Main::running())
    if (auto p = rt::as<mining::Player>(app->player)) p->onPositionChanged();
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::MoveKeyframe, "com.tamsinvoll.mining.structure.MoveKeyframe", lerps::Keyframe)
void mining::structure::MoveKeyframe::__reflect(rt::ClassBuilder<MoveKeyframe>& b) {
  b.ctor<rt::Ref<Elevator>, int32_t>(rt::opt(rt::Dynamic()), rt::opt(0))
      .property("obj", &MoveKeyframe::get_obj, &MoveKeyframe::set_obj)
      .field("y", &MoveKeyframe::y)
      .method("set", &MoveKeyframe::set)
      .method("setFromObject", &MoveKeyframe::setFromObject)
      .method("interp", &MoveKeyframe::interp)
      .method("apply", &MoveKeyframe::apply);
}
