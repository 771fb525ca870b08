/*
 * Keeps a looping effect's gain in step with the sound settings by recomputing it from the
 * starting volume on each stage frame, and leaves the stage once the channel has ended.
 */
#include "orvexfl/adv/sound/LoopSfxHandler.hpp"

#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/Lib.hpp"
#include "runtime/BoundMethod.hpp"

namespace orvexfl::adv::sound {

// No transform is applied here: volume is seeded with the gain the channel is taken to have
// already, so enter_frame first touches the channel when the wanted gain differs from it.
LoopSfxHandler::LoopSfxHandler(const rt::Ref<platform::media::SoundChannel>& channel, double vol)
    : channel(channel), vol(vol), volume(SoundManager::getSFXVolume(vol)) {
  // The stage's listener holds the handler for as long as the effect plays.
  rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
  stage->addEventListener(rt::Event::ENTER_FRAME, rt::bind(this, &LoopSfxHandler::enter_frame));
  stage_ = stage;
  following_ = true;
}

void LoopSfxHandler::enter_frame(const rt::Ref<rt::Event>&) {
  if (channel && channel->isPlaying()) {
    const double target = SoundManager::getLoopSFXVolume(vol);
    if (target != volume) {
      volume = target;
      channel->set_soundTransform(rt::make<platform::media::SoundTransform>(target, 0));
    }
    return;
  }
  unlisten();
}

void LoopSfxHandler::unlisten() {
  if (!following_) return;
  // The flag falls before the removal, so a repeated call returns at once. The removal passes a
  // fresh binding and relies on it matching the one that was added.
  following_ = false;
  rt::Ref<LoopSfxHandler> keep(this);  // the listener may hold the last reference
  // The stage is held weakly, so the handler does not keep it alive; if it is gone there is no
  // listener left to remove.
  if (rt::Ref<platform::display::Stage> stage = stage_.lock())
    stage->removeEventListener(rt::Event::ENTER_FRAME, rt::bind(this, &LoopSfxHandler::enter_frame));
}

}  // namespace orvexfl::adv::sound

RT_REGISTER(orvexfl::adv::sound::LoopSfxHandler, "com.tamsinvoll.orvexfl.adv.sound.LoopSfxHandler", rt::Object)
void orvexfl::adv::sound::LoopSfxHandler::__reflect(rt::ClassBuilder<LoopSfxHandler>& b) {
  b.ctor<rt::Ref<platform::media::SoundChannel>, double>()
      .field("channel", &LoopSfxHandler::channel)
      .field("vol", &LoopSfxHandler::vol)
      .field("volume", &LoopSfxHandler::volume)
      .method("enter_frame", &LoopSfxHandler::enter_frame);
}
