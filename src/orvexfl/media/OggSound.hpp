#pragma once
// An engine sound decoded from an Ogg Vorbis data file (any asset: a plain
// file or an entry of a packed archive) through libvorbisfile, reading the
// asset's input through the decoder's callbacks. PCM handed out is always
// 16-bit signed little-endian, channels interleaved (AudioInfo format 2).
//
// Opening: the constructor opens the file and reads its format; a file the
// decoder cannot open throws the text of the decoder's code ("not vorbis
// data" for anything that is not Ogg Vorbis; table in OggSound.cpp), "OggSound.init:
// Null Pointer Error" when the stream gives no format. A failed open keeps
// nothing: its input is closed and it leaves no entry in the sound table.
//
// The sound table: the decoder reaches the open sound through a handle,
// the sound's index in a static table of open sounds. Index 0 is never
// used (the decoder takes a null handle for "no stream" and would never
// close it). A sound takes a slot when it opens and gives it back when it
// closes, so the table is only as long as the most sounds open at once.
//
// Decoding: readNext() decodes the next piece of at most 8192 bytes into the
// sound's own buffer (overwritten by the next call; empty at the end), in
// decoder reads of at most 4096 bytes written straight into it. A hole in
// the stream (lost or damaged pages) is skipped; any other decoder error
// ends the piece there and the stream with it: until the next reset the
// sound reads as ended. The write position never moves back.
// readNext() on a closed sound opens it again first. readAll() decodes the
// whole sound and closes the file (a sound of more than kMaxWholeBytes of
// PCM throws instead of allocating it); getBuffer() uploads that once into
// one audio buffer, the same name for every later call.
//
// Positions are fractions 0..1 of the compressed stream: seek(p) sets the
// pending start, applied by the next reset (or opening), which clears it
// (below 0 or NaN counts as 0, above 1 as 1); getPos() is the position of
// the input, so it runs ahead of what is heard by what the decoder has read
// ahead and a channel has queued.
//
// Channels: every streaming channel gets a decoder of its own
// (channelStream(): a sound of the same file that takes over the pending
// start position; it opens on first use). The sound closes its own decoder
// then and remembers the newest channel decoder: getPos() reports that one
// while it is open, else the sound's own, else 0. So a track stopped and
// started again in the same tick resumes where it was asked to, whichever
// channel finishes first.
//
// Main thread only.

#include <cstdint>

#include "orvexfl/media/OggInfo.hpp"
#include "orvexfl/media/Sound.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"

struct OggVorbis_File;

namespace orvexfl::media {

class OggSound : public Sound {
 public:
  RT_CLASS(OggSound)

  static constexpr int32_t kPieceBytes = 8192;
  static constexpr int32_t kReadBytes = 4096;
  // The longest sound readAll decodes, in bytes of PCM.
  static constexpr int64_t kMaxWholeBytes = 256ll << 20;

  OggSound(rt::String id, bool streaming);
  // A channel's decoder of `from`'s file, closed until first used, starting
  // at `start` (a fraction of the compressed stream).
  OggSound(const OggSound& from, double start);
  explicit OggSound(rt::EmptyTag) : Sound(rt::EmptyTag{}) {}
  ~OggSound() override;

  // Decoder state; null while the file is closed.
  OggVorbis_File* ogg_file = nullptr;
  // Path of the data file (sound name + ".ogg").
  rt::String id;
  // Streaming: the piece last decoded; whole decode: the entire PCM until it is uploaded.
  rt::Ref<rt::io::Bytes> buffer;
  // Pending start position, a fraction of the compressed stream; 0 = beginning.
  double next_seek = 0;
  // The asset's input; null while closed.
  rt::Ref<rt::io::Input> input;
  // The slot in the sound table while open (the decoder's handle); 0 while closed.
  int32_t index = 0;
  // The whole sound of a non-streaming sound, once uploaded; 0 before.
  int32_t al_buffer = 0;

  rt::Ref<OggInfo> init();
  void reset() override;
  void seek(double p);
  double getPos();
  int32_t getBuffer(int32_t format, int32_t rate) override;
  rt::Ref<rt::io::Bytes> readNext() override;
  rt::Ref<rt::io::Bytes> readAll();
  void readSamples(int32_t n);
  void finish() override { destroy(); }
  void destroy();
  rt::Ref<Sound> channelStream() override;

  // The decoder's input callbacks; `handle` is a sound's table index.
  static size_t read_func(void* ptr, size_t size, size_t count, void* handle);
  static int seek_func(void* handle, int64_t offset, int whence);
  static long tell_func(void* handle);
  static int close_func(void* handle);

  // The text of a decoder result code ("unknown ogg error" for codes without one).
  static rt::String errorText(int64_t code);
  // Length of the sound table (slot 0 included) and the slots in use.
  static int32_t tableLength();
  static int32_t openCount();

  // One decoder read of up to `length` bytes of 16-bit little-endian PCM:
  // ov_read's result. Replaceable so tests can put decoder failures in.
  using PcmRead = long (*)(OggVorbis_File* file, char* out, int length, int* bitstream);
  static PcmRead pcmRead;
  static long decoderRead(OggVorbis_File* file, char* out, int length, int* bitstream);

 private:
  static OggSound* fromHandle(void* handle);
  void claimSlot();
  void releaseSlot();

  // The newest channel decoder (see the class comment).
  rt::WeakRef<OggSound> channel_;
  // The audio output al_buffer was made on.
  uint32_t bufferGeneration_ = 0;
  // Set by a decoder error: the stream reads as ended until the next reset.
  bool failed_ = false;
};

}  // namespace orvexfl::media
