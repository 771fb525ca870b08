#pragma once
// The sound service as far as the application layer uses it: the muted
// state and the effects the program asks to play. There is no audio output
// yet: playSFX records what would play (`played`: records {file, volume},
// the newest last, at most MAX_RECORDED) and plays nothing while muted.
//
// playSFX(file, flag, volume = 1): a null or empty file is ignored; the
// recorded volume is sfx_volume * volume.
// setMuted(muted, store = false): nothing when the state does not change;
// with `store` the settings key "muted" is written and the settings store
// flushed.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvexfl::adv::sound {

class SoundManager : public rt::Object {
 public:
  RT_CLASS(SoundManager)

  static constexpr int32_t MAX_RECORDED = 256;

  static bool muted;
  static double sfx_volume;
  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> played;

  static void playSFX(const rt::String& file, bool flag, double volume = 1);
  static void setMuted(bool muted, bool store = false);
};

}  // namespace orvexfl::adv::sound
