/*
 * Decodes Ogg Vorbis data, or takes ready PCM, and uploads the samples into one audio buffer.
 * Loading is a chain: fromFile gets an input from the opener, fromInput reads and closes it,
 * fromBytes decodes through in-memory callbacks, and make builds the object; fromPCM joins at make
 * after checking its arguments. Once the decoder is open, the error exits clear it before calling
 * fail, which throws. The buffer id belongs to one output generation, which the destructor checks
 * before deleting it.
 */
#include "platform/media/Sound.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AL.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/FileInput.hpp"

namespace platform::media {

using audio::AL;

namespace {

Sound::Opener& opener() {
  static Sound::Opener o;
  return o;
}

rt::Ref<rt::io::Input> openPlainFile(const rt::String& path) {
  std::error_code ec;
  // The error_code overload reports a failed lookup as false instead of throwing, so a missing
  // path or a directory gives null.
  if (!std::filesystem::is_regular_file(std::filesystem::path(path.c_str()), ec)) return nullptr;
  return rt::io::FileInput::open(path);
}

[[noreturn]] void fail(const rt::String& name, const std::string& why) {
  rt::throwString(rt::String(("Cannot load sound " + std::string(name.c_str()) + ": " + why).c_str()));
}

// The compressed bytes, read by the decoder through these callbacks.
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

size_t memRead(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  // Copies whole items, as fread does: with 10 bytes left and size 4, a request for 5 items gives
  // 2 and moves pos by 8. The subtraction cannot wrap because memSeek keeps pos at or below size.
  const size_t n = std::min(count, (m->size - m->pos) / size);
  std::memcpy(ptr, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  ogg_int64_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<ogg_int64_t>(m->pos); break;
    case SEEK_END: base = static_cast<ogg_int64_t>(m->size); break;
    default: return -1;
  }
  const ogg_int64_t to = base + offset;
  // Landing exactly on size is allowed: the decoder seeks to the end to learn the length, and a
  // read there gives 0 items.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->pos); }

std::string openError(int code) {
  switch (code) {
    case OV_EREAD: return "the data could not be read";
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EVERSION: return "Vorbis version mismatch";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EFAULT: return "decoder fault";
    default: return "Ogg Vorbis error " + std::to_string(code);
  }
}

// Consecutive failed reads after which a damaged stream is given up.
constexpr int kMaxFailedReads = 256;

}  // namespace

void Sound::setOpener(Opener o) { opener() = std::move(o); }

rt::Ref<Sound> Sound::fromFile(const rt::String& path) {
  if (path.isNull()) return nullptr;
  // An empty std::function tests false, which is how setOpener(null) brings back plain files.
  rt::Ref<rt::io::Input> in = opener() ? opener()(path) : openPlainFile(path);
  if (!in) return nullptr;
  return fromInput(in, path);
}

rt::Ref<Sound> Sound::fromInput(const rt::Ref<rt::io::Input>& input, const rt::String& name) {
  rt::Ref<rt::io::Bytes> bytes;
  try {
    bytes = input->readAll();
  } catch (...) {
    // Closes the input on a failed read too, then passes the same exception on.
    input->close();
    throw;
  }
  input->close();
  return fromBytes(bytes->ptr(), bytes->data().size(), name);
}

rt::Ref<Sound> Sound::fromBytes(const uint8_t* data, size_t size, const rt::String& name) {
  Memory mem{data, size, 0};
  OggVorbis_File vf;
  std::memset(&vf, 0, sizeof vf);
  // There is no close callback: the bytes belong to the caller, so ov_clear frees just the
  // decoder's own state.
  const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
  const int r = ov_open_callbacks(&mem, &vf, nullptr, 0, callbacks);
  if (r != 0) fail(name, openError(r));

  std::vector<int16_t> pcm;
  int32_t channels = 0;
  int32_t rate = 0;
  int32_t damaged = 0;
  std::string stopped;  // why decoding ended early, if it did
  {
    const vorbis_info* vi = ov_info(&vf, -1);
    if (!vi) {
      ov_clear(&vf);
      fail(name, "no stream information");
    }
    channels = vi->channels;
    rate = static_cast<int32_t>(vi->rate);
  }
  if (channels < 1 || channels > 2) {
    ov_clear(&vf);
    fail(name, std::to_string(channels) + " channels (mono and stereo only)");
  }
  if (rate <= 0) {
    ov_clear(&vf);
    fail(name, "bad sample rate");
  }
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  // Reserving merely saves reallocations. The total can be negative when it is unknown, and one
  // whose 16-bit samples would pass INT32_MAX bytes is not reserved; the loop below enforces the
  // real limit.
  if (total > 0 && total * channels <= INT32_MAX / 2) pcm.reserve(static_cast<size_t>(total * channels));

  char chunk[4096];
  int failedReads = 0;
  for (;;) {
    int link = 0;
    // Asks for signed 16-bit little-endian samples. The result is a byte count, 0 at the end and
    // negative on an error; link tells which logical stream of a chained file the samples came
    // from.
    const long n = ov_read(&vf, chunk, sizeof chunk, 0, 2, 1, &link);
    if (n == 0) break;
    if (n < 0) {
      // A hole (lost or corrupted pages) is skipped; the decoder goes on
      // after it. Anything else ends the sound at what was decoded.
      ++damaged;
      if (n != OV_HOLE) {
        stopped = "decoding stopped early";
        break;
      }
      if (++failedReads >= kMaxFailedReads) {
        stopped = "decoding gave up";
        break;
      }
      continue;
    }
    // A good read resets the count, so holes scattered through a long file do not add up to the
    // limit.
    failedReads = 0;
    const vorbis_info* li = ov_info(&vf, link);
    // The buffer has one format, so samples with another channel count cannot be appended; what
    // was decoded before them is kept.
    if (!li || li->channels != channels) {
      ++damaged;
      stopped = "a later part has another channel count";
      break;
    }
    // Sizes are compared in bytes, two per sample, because make passes the byte count to the
    // output as an int32_t.
    if ((pcm.size() + static_cast<size_t>(n) / 2) * 2 > static_cast<size_t>(INT32_MAX)) {
      ov_clear(&vf);
      fail(name, "too long");
    }
    const size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(n) / 2);
    std::memcpy(pcm.data() + at, chunk, static_cast<size_t>(n / 2) * 2);
  }
  ov_clear(&vf);

  // A frame is one sample per channel: 4096 decoded bytes of stereo are 2048 samples, or 1024
  // frames.
  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  rt::Ref<Sound> s = make(pcm.data(), frames, channels, rate, name);
  s->damagedParts_ = damaged;
  if (damaged > 0) {
    std::string text = "Sound " + std::string(name.c_str()) + ": skipped " + std::to_string(damaged) +
                       " damaged part" + (damaged == 1 ? "" : "s");
    if (!stopped.empty()) text += " (" + stopped + ")";
    RT_TRACE(rt::String(text.c_str()));
  }
  return s;
}

rt::Ref<Sound> Sound::fromPCM(const int16_t* samples, size_t frames, int32_t channels, int32_t rate) {
  if (channels < 1 || channels > 2) fail(rt::String("<samples>"), "mono and stereo only");
  if (rate <= 0) fail(rt::String("<samples>"), "bad sample rate");
  // The same byte limit as for decoded sounds, needed for the int32_t size in make.
  if (frames * static_cast<size_t>(channels) * 2 > static_cast<size_t>(INT32_MAX)) fail(rt::String("<samples>"), "too long");
  return make(samples, frames, channels, rate, rt::String("<samples>"));
}

rt::Ref<Sound> Sound::make(const int16_t* samples, size_t frames, int32_t channels, int32_t rate,
                           const rt::String& name) {
  rt::Ref<Sound> s = rt::make<Sound>(rt::EmptyTag{});
  s->name_ = name;
  s->channels_ = channels;
  s->rate_ = rate;
  s->frames_ = static_cast<int64_t>(frames);
  s->buffer_ = AL::genBuffer();
  // Ids from a replaced output mean nothing on the new one, so the generation is kept beside the
  // id.
  s->generation_ = AL::generation();
  if (s->buffer_ != 0) {
    const int32_t format = channels == 1 ? AL::AL_FORMAT_MONO16 : AL::AL_FORMAT_STEREO16;
    static const int16_t silence[2] = {0, 0};
    // An empty sound uploads one silent frame (4 bytes in stereo) so that the buffer has data,
    // while frames_ stays 0 and the length reads 0.
    const int16_t* data = frames > 0 ? samples : silence;
    const size_t bytes = (frames > 0 ? frames : 1) * static_cast<size_t>(channels) * 2;
    AL::bufferData(s->buffer_, format, reinterpret_cast<const uint8_t*>(data), static_cast<int32_t>(bytes), rate);
  }
  return s;
}

Sound::~Sound() {
  if (buffer_ != 0 && generation_ == AL::generation()) AL::deleteBuffer(buffer_);
}

// For example, 22050 frames at 44100 Hz give 500 ms.
double Sound::get_length() const { return rate_ > 0 ? double(frames_) * 1000.0 / rate_ : 0.0; }

rt::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const rt::Ref<SoundTransform>& transform) {
  rt::Ref<SoundChannel> ch = rt::make<SoundChannel>(rt::EmptyTag{});
  // On failure the channel has no source and was not put in the playing list, so dropping it here
  // leaves nothing behind.
  if (!ch->start(rt::Ref<Sound>(this), startTime, loops, transform)) return nullptr;
  return ch;
}

}  // namespace platform::media

RT_REGISTER(platform::media::Sound, "platform.media.Sound", rt::Object)
void platform::media::Sound::__reflect(rt::ClassBuilder<Sound>& b) {
  using T = Sound;
  b.property("length", &T::get_length, nullptr)
      .method("play", &T::play, rt::opt(0.0), rt::opt(0))
      .staticMethod("fromFile", &T::fromFile);
}
