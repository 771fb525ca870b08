#pragma once
// One caller's portrait in the incoming-call box: the tile of the calling
// NPC's definition (its look for seed 0) playing the definition's "idle"
// animation on its own stage clock, so it moves while the world is paused.
// As a speaker of the dialogue box it becomes the box's shown caller and
// loops "talk" while its line is revealed, with the definition's talk sound
// looping in the box's one sound slot; the end of the line stops the sound
// and, when the dialogue closes, goes back to "idle".
//
// An id that names no NPC definition gives an empty portrait that plays
// nothing (the definition registry reports an unknown non-empty id).
//
// The box is held weakly: the portrait is the box's child.

#include "mining/npc/Speakable.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::npc {
class NPCInfo;
}

namespace mining::ui {

class CallerBox;

class Caller : public tiles::render::StaticPlayAnimation, public npc::Speakable {
 public:
  RT_CLASS(Caller)

  static constexpr double DEFAULT_FPS = 10;

  explicit Caller(const rt::String& npc);
  explicit Caller(rt::EmptyTag);

  rt::Ref<npc::NPCInfo> caller;
  rt::Ref<CallerBox> get_box() const;
  void set_box(const rt::Ref<CallerBox>& b);

  // Shows the definition's animation of that name, looping; nothing without a definition.
  void playLoop(const rt::String& name);
  void beginSpeak() override;
  void endSpeak(bool idle) override;

 private:
  struct Look;
  explicit Caller(const Look& look);
  rt::WeakRef<CallerBox> box_;
};

}  // namespace mining::ui
