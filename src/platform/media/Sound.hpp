#pragma once
// A sound effect: an Ogg Vorbis file decoded whole, when it is loaded, into
// one audio buffer (16-bit PCM, mono or stereo), which every channel playing
// it shares. The buffer is released when the Sound goes; a playing channel
// holds its Sound.
//
// Loading: fromFile(path) asks the opener for the file's bytes. The default
// opener reads plain files; the data layer installs one that also finds
// entries of packed archives (setOpener). No file gives null. Bytes that are
// not Ogg Vorbis, or a stream with more than two channels, throw "Cannot
// load sound <name>: <reason>" ("not Ogg Vorbis data", ...), and nothing is
// kept. Damaged parts inside a good stream (lost or corrupted pages) are
// skipped: the rest of the sound is kept, damagedParts() counts the holes
// and one trace names the file.
//
// play(startTime ms, loops, transform) starts a SoundChannel: the sound plays
// from startTime, then `loops` more times from startTime (0 plays it once;
// 1073741823, kLoopForever, is for as long as it is not stopped), at the
// transform's volume and pan. A negative start counts as 0; a start at or
// past the end gives a channel that ends on its first check.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/media/SoundChannel.hpp"
#include "platform/media/SoundTransform.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"

namespace platform::media {

class Sound : public rt::Object {
 public:
  RT_CLASS(Sound)

  static constexpr int32_t kLoopForever = 1073741823;

  // Gives an open input over the file at path, or null when there is none;
  // may throw when the file exists but cannot be read.
  using Opener = std::function<rt::Ref<rt::io::Input>(const rt::String& path)>;
  // Replaces the opener; null restores plain files.
  static void setOpener(Opener opener);

  // The sound in the file, or null when there is no file (see above).
  static rt::Ref<Sound> fromFile(const rt::String& path);
  // The sound in the rest of the input (closed afterwards); name is for messages.
  static rt::Ref<Sound> fromInput(const rt::Ref<rt::io::Input>& input, const rt::String& name);
  static rt::Ref<Sound> fromBytes(const uint8_t* data, size_t size, const rt::String& name);
  // A sound from 16-bit interleaved PCM (channels 1 or 2).
  static rt::Ref<Sound> fromPCM(const int16_t* samples, size_t frames, int32_t channels, int32_t rate);

  explicit Sound(rt::EmptyTag) {}
  ~Sound() override;

  // A playing channel, or null when the output cannot make a source.
  rt::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0,
                             const rt::Ref<SoundTransform>& transform = nullptr);

  // Length in milliseconds.
  double get_length() const;
  int32_t channels() const { return channels_; }
  int32_t rate() const { return rate_; }
  int64_t frames() const { return frames_; }
  int32_t damagedParts() const { return damagedParts_; }
  // The audio buffer (0 on an output without buffers).
  int32_t buffer() const { return buffer_; }
  const rt::String& name() const { return name_; }

 private:
  Sound() = default;
  static rt::Ref<Sound> make(const int16_t* samples, size_t frames, int32_t channels, int32_t rate,
                             const rt::String& name);

  rt::String name_;
  int32_t buffer_ = 0;
  uint32_t generation_ = 0;  // the output the buffer was made on
  int32_t channels_ = 1;
  int32_t rate_ = 44100;
  int64_t frames_ = 0;
  int32_t damagedParts_ = 0;
};

}  // namespace platform::media
