/*
 * Decodes Ogg Vorbis files to PCM, in pieces for streaming channels or whole for one audio buffer.
 * init opens the asset, takes a table slot and applies the pending start through reset;
 * readSamples does the decoding for both readNext and readAll; destroy closes everything and can
 * be called repeatedly. The decoder gets its bytes through the static callbacks, which find the
 * sound by its slot, so the slot has to be held from before the open until after the decoder is
 * cleared.
 */
#include "orvexfl/media/OggSound.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "orvexfl/Assets.hpp"
#include "orvexfl/BoundedInput.hpp"
#include "platform/audio/AL.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/FileInput.hpp"

namespace orvexfl::media {

using platform::audio::AL;

namespace {

// The open sounds by handle; entry 0 stays empty. Never torn down at exit,
// so sounds released late still find it.
std::vector<OggSound*>& table() {
  static auto* t = new std::vector<OggSound*>(1, nullptr);
  return *t;
}

// An input of another kind throws here, which seek_func turns into -1; the decoder then treats the
// stream as unseekable, and reset fails the open with "no seek".
void seekInput(rt::io::Input* in, int64_t offset, rt::io::SeekMode mode) {
  if (auto* f = dynamic_cast<rt::io::FileInput*>(in)) {
    f->seek(offset, mode);
  } else if (auto* b = dynamic_cast<BoundedInput*>(in)) {
    b->seek(offset, mode);
  } else {
    rt::throwString("Stream cannot seek");
  }
}

int64_t tellInput(rt::io::Input* in) {
  if (auto* f = dynamic_cast<rt::io::FileInput*>(in)) return f->tell();
  if (auto* b = dynamic_cast<BoundedInput*>(in)) return b->tell();
  return -1;
}

}  // namespace

OggSound::PcmRead OggSound::pcmRead = &OggSound::decoderRead;

long OggSound::decoderRead(OggVorbis_File* file, char* out, int length, int* bitstream) {
  return ov_read(file, out, length, 0 /* little-endian */, 2 /* 16-bit */, 1 /* signed */, bitstream);
}

// The file is opened first because the format is known only from its header. A non-streaming sound
// leaves buffer null, which readAll takes as "not decoded yet".
OggSound::OggSound(rt::String id, bool streaming) : Sound(nullptr, streaming), id(std::move(id)) {
  const rt::Ref<OggInfo> oi = init();
  if (streaming) buffer = rt::io::Bytes::alloc(kPieceBytes);
  info = rt::make<AudioInfo>(2, oi->channels, oi->rate);
}

// Shares the format of `from` and opens nothing; the first readNext calls init, whose reset
// applies `start`.
OggSound::OggSound(const OggSound& from, double start) : Sound(from.info, true), id(from.id), next_seek(start) {
  buffer = rt::io::Bytes::alloc(kPieceBytes);
}

OggSound::~OggSound() {
  destroy();
  // A buffer name belongs to the output it was made on. After a replacement the same number could
  // name another sound's buffer, so it is deleted only when the generation still matches.
  if (al_buffer != 0 && bufferGeneration_ == AL::generation()) AL::deleteBuffer(al_buffer);
}

rt::String OggSound::errorText(int64_t code) {
  switch (code) {
    case OV_EREAD: return "failed to read from media";
    case OV_EFAULT: return "internal logic fault (bug or heap/stack corruption).";
    case OV_EINVAL: return "in val";
    case OV_ENOTVORBIS: return "not vorbis data";
    case OV_EBADHEADER: return "invalid vorbis header";
    case OV_EVERSION: return "vorbis version mismatch";
    case OV_EBADLINK: return "bad link";
    case OV_ENOSEEK: return "no seek";
    default: return "unknown ogg error";
  }
}

// Takes the lowest free slot: with [null, A, null, C] the new sound gets index 2; with no gap the
// table grows by one.
void OggSound::claimSlot() {
  if (index != 0) return;
  auto& t = table();
  auto free = std::find(t.begin() + 1, t.end(), nullptr);
  if (free == t.end()) {
    t.push_back(this);
    index = static_cast<int32_t>(t.size() - 1);
  } else {
    *free = this;
    index = static_cast<int32_t>(free - t.begin());
  }
}

// Trailing empty slots are dropped but slot 0 stays: releasing C from [null, null, C] leaves
// length 1. Sounds in the middle never move, since their index is the handle their decoder holds.
void OggSound::releaseSlot() {
  if (index == 0) return;
  auto& t = table();
  if (index < static_cast<int32_t>(t.size()) && t[index] == this) t[index] = nullptr;
  while (t.size() > 1 && t.back() == nullptr) t.pop_back();
  index = 0;
}

int32_t OggSound::tableLength() { return static_cast<int32_t>(table().size()); }

int32_t OggSound::openCount() {
  const auto& t = table();
  return static_cast<int32_t>(std::count_if(t.begin(), t.end(), [](OggSound* s) { return s != nullptr; }));
}

// Gives null for slot 0, an index outside the table or an empty slot, so callbacks can answer
// without a sound.
OggSound* OggSound::fromHandle(void* handle) {
  const intptr_t i = reinterpret_cast<intptr_t>(handle);
  const auto& t = table();
  if (i <= 0 || i >= static_cast<intptr_t>(t.size())) return nullptr;
  return t[static_cast<size_t>(i)];
}

rt::Ref<OggInfo> OggSound::init() {
  destroy();
  // The parentheses zero the struct, so destroy can clear it even if the asset fails to open
  // before the decoder has touched it.
  ogg_file = new OggVorbis_File();
  // The open below already reads through the callbacks, so slot and input must both be set before
  // it.
  claimSlot();
  int32_t channels = 0;
  int32_t rate = 0;
  try {
    input = Assets::getAsset(id)->open();
    const ov_callbacks callbacks{&OggSound::read_func, &OggSound::seek_func, &OggSound::close_func,
                                 &OggSound::tell_func};
    const int r = ov_open_callbacks(reinterpret_cast<void*>(static_cast<intptr_t>(index)), ogg_file, nullptr, 0,
                                    callbacks);
    if (r != 0) rt::throwString(errorText(r));
    const vorbis_info* vi = ov_info(ogg_file, -1);
    if (!vi) rt::throwString("OggSound.init: Null Pointer Error");
    channels = vi->channels;
    rate = static_cast<int32_t>(vi->rate);
    failed_ = false;
    // Inside the try, so a failed seek closes the file like a failed open.
    reset();
  } catch (...) {
    destroy();
    throw;
  }
  return rt::make<OggInfo>(channels, rate);
}

// The slot is released last, because ov_clear may call close_func, which looks the sound up by it.
void OggSound::destroy() {
  if (ogg_file) {
    // Closes the input through close_func when the open had succeeded.
    ov_clear(ogg_file);
    delete ogg_file;
    ogg_file = nullptr;
  }
  if (input) {
    // A failed open leaves its input to the caller.
    try {
      input->close();
    } catch (...) {
    }
    input = nullptr;
  }
  releaseSlot();
}

void OggSound::reset() {
  // On a closed sound the pending start is kept for the next opening.
  if (!ogg_file) return;
  // A position outside 0..1 (or NaN) is taken as the nearest end.
  const double f = next_seek > 0 ? std::min(next_seek, 1.0) : 0.0;
  next_seek = 0;
  failed_ = false;
  const ogg_int64_t total = ov_raw_total(ogg_file, -1);
  // With 1,000,000 compressed bytes and a start of 0.25 this seeks to byte 250,000; an unknown
  // total starts at 0.
  const int r = ov_raw_seek(ogg_file, total > 0 ? static_cast<ogg_int64_t>(double(total) * f) : 0);
  if (r < 0) rt::throwString(errorText(r));
}

void OggSound::seek(double p) { next_seek = p; }

// With the input at byte 300,000 of 1,200,000 the result is 0.25.
double OggSound::getPos() {
  if (rt::Ref<OggSound> c = channel_.lock(); c && c->ogg_file) return c->getPos();
  if (!ogg_file || !input) return 0;
  const ogg_int64_t total = ov_raw_total(ogg_file, -1);
  if (total <= 0) return 0;
  return double(tellInput(input.get())) / double(total);
}

rt::Ref<rt::io::Bytes> OggSound::readNext() {
  if (!ogg_file) init();
  readSamples(kPieceBytes);
  return buffer;
}

// The buffer is grown to n and cut at the end to what was decoded, so its size tells the caller
// how much is valid, and 0 means the end. It must be grown again each time because the last piece
// may have been short.
void OggSound::readSamples(int32_t n) {
  if (!buffer) rt::throwString("OggSound.readSamples: Null Pointer Error");
  std::vector<uint8_t>& data = buffer->data();
  if (n < 0) n = 0;
  if (static_cast<int32_t>(data.size()) < n) data.resize(static_cast<size_t>(n));
  int32_t pos = 0;
  int bitstream = 1;
  while (ogg_file && !failed_ && pos < n) {
    // The decoder may return less than asked: for n = 8192, a first read of 4000 leaves 4192, so
    // the next asks for 4096.
    const int chunk = std::min(n - pos, kReadBytes);
    const long r = pcmRead(ogg_file, reinterpret_cast<char*>(data.data() + pos), chunk, &bitstream);
    if (r == 0) break;
    if (r < 0) {
      // A hole (pages lost or damaged) is skipped: the decoder goes on after
      // it. Any other error ends this piece, and the stream, here.
      if (r == OV_HOLE) continue;
      failed_ = true;
      break;
    }
    pos += static_cast<int32_t>(std::min<long>(r, chunk));
  }
  data.resize(static_cast<size_t>(pos));
}

// Decodes only while the file is open and no buffer exists; a later call returns the same PCM, or
// null once getBuffer has dropped it.
rt::Ref<rt::io::Bytes> OggSound::readAll() {
  if (!buffer && ogg_file) {
    const ogg_int64_t total = ov_pcm_total(ogg_file, -1);
    // A negative total is a decoder error code, not a length.
    if (total < 0) {
      destroy();
      rt::throwString(errorText(total));
    }
    // The total counts frames: 44,100 stereo frames make 44,100 * 2 * 2 = 176,400 bytes. The
    // product is 64-bit, and the limit below keeps it within the int32 casts that follow.
    const int64_t len = int64_t(total) * info->channels * 2;
    if (len > kMaxWholeBytes) {
      destroy();
      rt::throwString(("OggSound.readAll: " + std::to_string(len) + " bytes of sound is too long to decode whole")
                          .c_str());
    }
    buffer = rt::io::Bytes::alloc(static_cast<int32_t>(len));
    readSamples(static_cast<int32_t>(len));
    destroy();
  }
  return buffer;
}

// format and rate matter only on the first call, which uploads.
int32_t OggSound::getBuffer(int32_t format, int32_t rate) {
  if (al_buffer == 0) {
    rt::Ref<rt::io::Bytes> data = readAll();
    al_buffer = AL::genBuffer();
    bufferGeneration_ = AL::generation();
    if (data) AL::bufferData(al_buffer, format, data->ptr(), data->length(), rate);
    // OpenAL has copied the samples by now, so the PCM can be freed.
    buffer = nullptr;
  }
  return al_buffer;
}

rt::Ref<Sound> OggSound::channelStream() {
  if (!streaming) return rt::Ref<Sound>(this);
  // The pending start is handed over before it is cleared, so a second channel begins at 0 unless
  // seek is called again.
  rt::Ref<OggSound> decoder = rt::make<OggSound>(*this, next_seek);
  next_seek = 0;
  // The channel's decoder takes over; this one would only hold the file open.
  destroy();
  channel_ = decoder;
  return decoder;
}

// Exceptions must not pass through the decoder's C code, so each callback turns them into a result
// value; here a failure reads as 0 bytes.
size_t OggSound::read_func(void* ptr, size_t size, size_t count, void* handle) {
  OggSound* s = fromHandle(handle);
  if (!s || !s->input) return 0;
  try {
    return s->input->readData(static_cast<uint8_t*>(ptr), size * count);
  } catch (...) {
    return 0;
  }
}

int OggSound::seek_func(void* handle, int64_t offset, int whence) {
  OggSound* s = fromHandle(handle);
  if (!s || !s->input) return -1;
  rt::io::SeekMode mode;
  // The values are C's SEEK_SET, SEEK_CUR and SEEK_END.
  switch (whence) {
    case 0: mode = rt::io::SeekMode::Begin; break;
    case 1: mode = rt::io::SeekMode::Current; break;
    case 2: mode = rt::io::SeekMode::End; break;
    default: return -1;
  }
  try {
    seekInput(s->input.get(), offset, mode);
    return 0;
  } catch (...) {
    return -1;
  }
}

long OggSound::tell_func(void* handle) {
  OggSound* s = fromHandle(handle);
  if (!s || !s->input) return -1;
  try {
    return static_cast<long>(tellInput(s->input.get()));
  } catch (...) {
    return -1;
  }
}

int OggSound::close_func(void* handle) {
  OggSound* s = fromHandle(handle);
  if (!s || !s->input) return 0;
  // Moved out before closing, so destroy finds input null and does not close it a second time.
  rt::Ref<rt::io::Input> in = std::move(s->input);
  try {
    in->close();
  } catch (...) {
  }
  return 0;
}

}  // namespace orvexfl::media

RT_REGISTER(orvexfl::media::OggSound, "com.tamsinvoll.orvexfl.media.OggSound", orvexfl::media::Sound)
void orvexfl::media::OggSound::__reflect(rt::ClassBuilder<OggSound>& b) {
  using T = OggSound;
  // reset, getBuffer, readNext and finish are registered on the base class Sound.
  b.ctor<rt::String, bool>()
      .field("id", &T::id)
      .field("buffer", &T::buffer)
      .field("next_seek", &T::next_seek)
      .field("index", &T::index)
      .field("al_buffer", &T::al_buffer)
      .method("seek", &T::seek)
      .method("getPos", &T::getPos)
      .method("readAll", &T::readAll)
      .method("readSamples", &T::readSamples)
      .method("destroy", &T::destroy);
}
