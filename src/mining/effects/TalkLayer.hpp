#pragma once
// A talking portrait of a scene: a tile animation, clocked by the stage,
// that shows its idle animation and switches to its talking one while a
// dialogue box speaks for it (the box names it as its speaker), with a
// looping talking sound. The sound is the layer's "sfx", else the
// "talk_sfx" of the NPC definition whose id is the layer's id; with instant
// text (RevealText.TEXT_SPEED 0) the portrait talks silently.
//
// The first idle is shown at the layer's animation offsets; every later one
// (after talking, a one-shot animation, or leaving the stage) at (0, 0).
// The place the portrait had when it first joined the stage is the place it
// goes back to whenever it joins again. Animation names are looked up under
// the scene's prefix first.

#include "mining/npc/Speakable.hpp"
#include "mining/world/RunAnimation.hpp"
#include "platform/media/SoundChannel.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::effects {

class TalkLayer : public tiles::render::StaticPlayAnimation, public npc::Speakable, public world::RunAnimation {
 public:
  RT_CLASS(TalkLayer)

  TalkLayer(const rt::String& sec, const rt::String& id, const rt::Ref<rt::Object>& tile, const rt::String& idle,
            const rt::String& talk, double fps, const rt::String& sfx, double offX, double offY);

  rt::String sec;
  rt::String id;
  rt::String _idle;
  rt::String _talk;
  // Where the portrait first joined the stage (null before).
  rt::Dynamic _x;
  rt::Dynamic _y;
  rt::String talkSfx;
  double offX = 0;
  double offY = 0;
  rt::Ref<platform::media::SoundChannel> channel;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  void beginSpeak() override;
  void endSpeak(bool flag) override;
  // Without a callback the animation loops; with one it plays once at the
  // offsets, then the idle comes back and the callback runs.
  void runAnimation(const rt::String& animation, const rt::Ref<rt::Function>& onComplete) override;
  rt::Ref<lerps::LerpSpriteBase> getSprite() override { return rt::Ref<lerps::LerpSpriteBase>(this); }

  void playSFX(const rt::String& sound);
  void stopSFX();
  // Shows the idle animation at (0, 0), looping, no callback.
  void showIdle();
};

}  // namespace mining::effects
