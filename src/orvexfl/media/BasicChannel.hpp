#pragma once
// A channel playing a sound decoded whole into one audio buffer (made once
// per sound and shared by all its basic channels). The source loops by
// itself when asked; a non-looping channel ends when the source reports it
// stopped. `pos` is a start offset in seconds.

#include "orvexfl/media/SoundChannel.hpp"

namespace orvexfl::media {

class BasicChannel : public SoundChannel {
 public:
  RT_CLASS(BasicChannel)

  explicit BasicChannel(rt::Ref<Sound> sound, double vol = 1.0, double pos = 0.0, bool loop = false);
  explicit BasicChannel(rt::EmptyTag) : SoundChannel(rt::EmptyTag{}) {}

  bool update() override;
};

}  // namespace orvexfl::media
