#pragma once
// The incoming-call box of an event script's "call" command. It rings first:
// a notice ("calling" the NPC, or an "incoming_call" from it, naming the NPC
// by its display label) blinks three times at the top of the screen (fade in
// 20 frames, hold 20, fade out 20) while input is held; then the box, a
// speech-bubble icon with the portraits of its callers, is put in the top-left
// corner on layer 4 of the application's container and fades in over 15
// frames, holding input, after which the script's continuation runs. A
// calling NPC id that names no definition gives no notice: the box is shown
// at once. `end` fades the box out over 15 frames, takes it away and only then
// runs its continuation (at once for a box that never reached the stage).
//
// As a speaker of the dialogue box it passes each line to the caller shown
// now; exactly one caller is visible, the first at first, afterwards the last
// one that began to speak. At most one talk sound loops per box (`sound`);
// it stops when the line ends and when the box leaves the stage.
//
// The box stands at (Tile.SIZE + PAD, PAD), mirrored, so its 16 pixels of
// content cover x 4 to 20.

#include "lerp/LerpSprite.hpp"
#include "mining/ui/Caller.hpp"
#include "mining/npc/Speakable.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace orvexfl::ui {
class Tooltip;
}

namespace mining::ui {

class Caller;

class CallerBox : public lerps::LerpSprite, public npc::Speakable {
 public:
  RT_CLASS(CallerBox)

  static constexpr int32_t PAD = 4;
  static constexpr int32_t LAYER = 4;
  static constexpr int32_t BOX_FADE = 15;
  static constexpr int32_t NOTICE_FADE = 20;
  static constexpr int32_t RINGS = 3;

  // (definition id of the calling NPC, its callers (empty: one for that NPC),
  // whether the call comes in, the continuation once the box has faded in).
  CallerBox(const rt::String& npc, const rt::Ref<rt::DynArray>& callers, bool incoming,
            const rt::Ref<rt::Function>& onShown);
  explicit CallerBox(rt::EmptyTag) {}

  rt::Ref<Caller> current;
  rt::Ref<platform::media::SoundChannel> sound;

  // The notice, then the box (without a definition: the box at once).
  void ring(const rt::String& npc, bool incoming);
  // The three stages of one blink of the notice; the last blink removes it.
  void fadeIn(const rt::Ref<orvexfl::ui::Tooltip>& notice, int32_t rings);
  void hold(const rt::Ref<orvexfl::ui::Tooltip>& notice, int32_t rings);
  void fadeOut(const rt::Ref<orvexfl::ui::Tooltip>& notice, int32_t rings);
  // Fades the box out and removes it, then calls onEnd (may be null).
  void end(const rt::Ref<rt::Function>& onEnd);

  void beginSpeak() override;
  void endSpeak(bool idle) override;

  // Makes caller the one shown (the others hidden).
  void show(const rt::Ref<Caller>& caller);
  // Stops the talk sound, when one plays.
  void stopSound();
  // Leaving the stage silences the box.
  void destroy(const rt::Ref<rt::Event>& event) override;

 private:
  // Shows the box on the container's call layer.
  void addToContainer();
  rt::Ref<rt::Function> stage(void (CallerBox::*step)(const rt::Ref<orvexfl::ui::Tooltip>&, int32_t),
                              const rt::Ref<orvexfl::ui::Tooltip>& notice, int32_t rings);
};

}  // namespace mining::ui
