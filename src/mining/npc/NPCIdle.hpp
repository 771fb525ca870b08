#pragma once
// The contract between an NPC, its sprite and its job: what the sprite calls
// while the NPC is shown (init, destroy, the idle step, the frame step, the
// attacks), what the NPC calls itself (cancel, the away tick while nobody is
// in its area).
//
// An interface, not an object: every job derives from DefaultNPCIdle, which
// is an rt::Object implementing this. The interface's class record
// ("com.tamsinvoll.mining.npc.NPCIdle") answers `Std.is`; `reflectOn` names
// it on an implementer's record and binds the seven operations.
//
// Idle step results: true means the step started nothing (the sprite plays
// its idle animation); false means it started a walk, a dig or an animation
// whose end brings the sprite back to its next idle step.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {
class Attack;
}

namespace mining::npc {

class NPC;
class NPCRenderer;

class NPCIdle {
 public:
  virtual ~NPCIdle() = default;

  // The NPC's sprite reached the stage.
  virtual void init(const rt::Ref<NPCRenderer>& renderer) = 0;
  // The sprite left the stage.
  virtual void destroy() = 0;
  // The next idle step (see above for the result).
  virtual bool handleIdle(const rt::Ref<NPCRenderer>& renderer) = 0;
  // Every frame of the shown NPC, with the frame delta.
  virtual void advanceFrame(const rt::Ref<NPCRenderer>& renderer, double delta) = 0;
  // The attacks the NPC's sprite may use (a new array each call).
  virtual rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> getAttacks() = 0;
  // The NPC's current activity was cancelled.
  virtual void onCancel() = 0;
  // One area tick while nobody is in the NPC's area.
  virtual void handleAway(const rt::Ref<NPC>& npc, double delta) = 0;

  template <class T>
  static void reflectOn(rt::ClassBuilder<T>& b) {
    b.implements(__staticClass())
        .method("init", &T::init)
        .method("destroy", &T::destroy)
        .method("handleIdle", &T::handleIdle)
        .method("advanceFrame", &T::advanceFrame)
        .method("getAttacks", &T::getAttacks)
        .method("onCancel", &T::onCancel)
        .method("handleAway", &T::handleAway);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<NPCIdle>& b);
};

}  // namespace mining::npc
