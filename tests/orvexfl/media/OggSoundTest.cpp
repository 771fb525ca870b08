// Ogg Vorbis sounds on the generated sound files: format, pieces to the end
// and back, positions, the whole-sound buffer, files that do not open, damage
// and decoder failures, archive entries, and channels of one track.
#include "orvexfl/media/OggSound.hpp"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "orvexfl/ArchiveWriter.hpp"
#include "orvexfl/media/MediaFixture.hpp"
#include "orvexfl/media/StreamingChannel.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

using media_fixture::fixture;
using media_fixture::thrown;
using orvexfl::media::OggSound;
using orvexfl::media::StreamingChannel;
using platform::audio::AL;

namespace {

class OggSoundTest : public media_fixture::MediaTest {
 protected:
  void TearDown() override {
    OggSound::pcmRead = &OggSound::decoderRead;
    media_fixture::MediaTest::TearDown();
  }
  // Every piece up to the end (the empty one not included).
  static std::vector<std::vector<uint8_t>> readToEnd(const rt::Ref<OggSound>& s) {
    std::vector<std::vector<uint8_t>> pieces;
    for (int guard = 0; guard < 100000; ++guard) {
      rt::Ref<rt::io::Bytes> b = s->readNext();
      if (b->length() == 0) return pieces;
      pieces.push_back(b->data());
    }
    ADD_FAILURE() << "no end";
    return pieces;
  }
  static size_t total(const std::vector<std::vector<uint8_t>>& pieces) {
    size_t n = 0;
    for (const auto& p : pieces) n += p.size();
    return n;
  }
  // Samples per channel of a file, from the decoder itself.
  static int64_t pcmFrames(const rt::String& path) {
    OggVorbis_File vf;
    EXPECT_EQ(ov_fopen(path.c_str(), &vf), 0);
    const int64_t n = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    return n;
  }
};

TEST_F(OggSoundTest, AStereoFileGivesItsFormat) {
  auto s = rt::make<OggSound>(fixture("tone_stereo_44k.ogg"), true);
  EXPECT_EQ(s->info->format, 2);
  EXPECT_EQ(s->info->channels, 2);
  EXPECT_EQ(s->info->bytesPerSample, 4);
  EXPECT_EQ(s->info->samplesPerSecond, 44100);
  EXPECT_EQ(s->info->toString(), "AudioInfo 2 2 44100");
  EXPECT_TRUE(s->streaming);
  EXPECT_GT(s->index, 0);
  auto mono = rt::make<OggSound>(fixture("tone_mono_22k.ogg"), true);
  EXPECT_EQ(mono->info->toString(), "AudioInfo 2 1 22050");
}

TEST_F(OggSoundTest, PiecesRunToAnEmptyEndAndResetStartsOver) {
  const rt::String path = fixture("tone_stereo_44k.ogg");
  auto s = rt::make<OggSound>(path, true);
  const auto pieces = readToEnd(s);
  ASSERT_GT(pieces.size(), 2u);
  for (size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i].size(), 8192u);
  EXPECT_EQ(total(pieces), size_t(pcmFrames(path)) * 4);
  EXPECT_EQ(s->readNext()->length(), 0);  // stays at the end

  s->reset();
  EXPECT_EQ(s->readNext()->data(), pieces[0]);
  // A finished sound reads 0 as its position and opens again on the next read.
  s->finish();
  EXPECT_FALSE(s->ogg_file);
  EXPECT_EQ(s->getPos(), 0.0);
  EXPECT_EQ(s->readNext()->data(), pieces[0]);
}

TEST_F(OggSoundTest, SeekTakesEffectAtTheNextReset) {
  // The position is where the input is: ahead of the decoding by what the
  // decoder has read ahead, a sizeable share of this short file.
  const rt::String path = fixture("long_stereo_44k.ogg");
  auto s = rt::make<OggSound>(path, true);
  const double atStart = s->getPos();
  EXPECT_LT(atStart, 0.4);
  s->seek(0.5);
  EXPECT_EQ(s->next_seek, 0.5);
  EXPECT_EQ(s->getPos(), atStart);
  s->reset();
  EXPECT_EQ(s->next_seek, 0.0);
  EXPECT_GE(s->getPos(), 0.5);
  EXPECT_LT(s->getPos(), 0.9);
  // The decoder goes on from half of the compressed stream.
  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
  ASSERT_EQ(ov_raw_seek(&vf, ov_raw_total(&vf, -1) / 2), 0);
  std::vector<uint8_t> half;
  char chunk[4096];
  int bitstream = 0;
  while (half.size() < 8192) {
    const long n = ov_read(&vf, chunk, int(std::min<size_t>(sizeof chunk, 8192 - half.size())), 0, 2, 1, &bitstream);
    ASSERT_GT(n, 0);
    half.insert(half.end(), chunk, chunk + n);
  }
  ov_clear(&vf);
  EXPECT_EQ(s->readNext()->data(), half);

  // A pending position also applies when the file is opened again.
  s->seek(0.5);
  s->finish();
  EXPECT_EQ(s->readNext()->data(), half);
  EXPECT_EQ(s->next_seek, 0.0);
}

TEST_F(OggSoundTest, GetBufferDecodesOnceIntoOneBuffer) {
  const rt::String path = fixture("noise_mono_44k.ogg");
  auto s = rt::make<OggSound>(path, false);
  const int32_t b = s->getBuffer(AL::AL_FORMAT_MONO16, 44100);
  EXPECT_NE(b, 0);
  EXPECT_EQ(s->getBuffer(AL::AL_FORMAT_MONO16, 44100), b);
  EXPECT_EQ(rec->callsNamed("bufferData").size(), 1u);
  ASSERT_NE(rec->buffer(b), nullptr);
  EXPECT_EQ(rec->buffer(b)->data.size(), size_t(pcmFrames(path)) * 2);
  EXPECT_EQ(rec->buffer(b)->format, AL::AL_FORMAT_MONO16);
  EXPECT_FALSE(s->ogg_file);  // the file is closed after decoding
  EXPECT_FALSE(s->buffer);
  EXPECT_EQ(s->index, 0);
  // A non-streaming sound has no piece buffer.
  EXPECT_EQ(thrown([&] { s->readNext(); }), "OggSound.readSamples: Null Pointer Error");
}

TEST_F(OggSoundTest, AFileThatIsNotOggFailsAndLeavesNothingBehind) {
  auto keep = rt::make<OggSound>(fixture("tone_mono_22k.ogg"), true);
  const int32_t length = OggSound::tableLength();
  const int32_t open = OggSound::openCount();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(thrown([] { rt::make<OggSound>(fixture("not_ogg.ogg"), true); }), "not vorbis data");
  }
  EXPECT_EQ(OggSound::tableLength(), length);
  EXPECT_EQ(OggSound::openCount(), open);
  // A file that is not there fails the same way, without a slot.
  EXPECT_NE(thrown([] { rt::make<OggSound>(fixture("no_such_file.ogg"), true); }), "");
  EXPECT_EQ(OggSound::tableLength(), length);
  EXPECT_EQ(OggSound::openCount(), open);
}

TEST_F(OggSoundTest, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {-128, "failed to read from media"}, {-129, "internal logic fault (bug or heap/stack corruption)."},
      {-131, "in val"},                    {-132, "not vorbis data"},
      {-133, "invalid vorbis header"},     {-134, "vorbis version mismatch"},
      {-137, "bad link"},                  {-138, "no seek"},
      {-1, "unknown ogg error"},           {-130, "unknown ogg error"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(OggSound::errorText(code), text) << code;
}

TEST_F(OggSoundTest, TheDamagedFileDecodesPastItsHolesWithoutGoingBack) {
  const rt::String intact = fixture("long_stereo_44k.ogg");
  auto s = rt::make<OggSound>(fixture("damaged.ogg"), true);
  size_t bytes = 0;
  double last = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    rt::Ref<rt::io::Bytes> b = s->readNext();
    if (b->length() == 0) break;
    bytes += size_t(b->length());
    EXPECT_LE(b->length(), 8192);
    EXPECT_GE(s->getPos(), last);
    last = s->getPos();
  }
  const size_t full = size_t(pcmFrames(intact)) * 4;
  EXPECT_LT(bytes, full);      // the damaged pages are missing
  EXPECT_GT(bytes, full / 2);  // and what follows them is kept
  EXPECT_GT(last, 0.95);
}

// Scripted decoder results: each entry is a result code, or 0 for "call the
// real decoder".
std::vector<long>& script() {
  static std::vector<long> s;
  return s;
}
long scriptedRead(OggVorbis_File* f, char* out, int length, int* bitstream) {
  if (script().empty()) return OggSound::decoderRead(f, out, length, bitstream);
  const long r = script().front();
  script().erase(script().begin());
  return r == 0 ? OggSound::decoderRead(f, out, length, bitstream) : r;
}

TEST_F(OggSoundTest, DecoderFailuresNeverMoveTheWritePositionBack) {
  auto s = rt::make<OggSound>(fixture("tone_stereo_44k.ogg"), true);
  const std::vector<uint8_t> first = s->readNext()->data();
  s->reset();
  OggSound::pcmRead = &scriptedRead;

  // A hole is skipped: the piece is whole and continues the stream.
  script() = {OV_HOLE, 0, OV_HOLE, OV_HOLE, 0};
  EXPECT_EQ(s->readNext()->data(), first);

  // Any other failure ends the piece where it was and the stream with it.
  s->reset();
  script() = {0, OV_EBADLINK};
  rt::Ref<rt::io::Bytes> cut = s->readNext();
  ASSERT_GT(cut->length(), 0);
  ASSERT_LE(cut->length(), 4096);
  EXPECT_TRUE(std::equal(cut->data().begin(), cut->data().end(), first.begin()));
  EXPECT_EQ(s->readNext()->length(), 0);
  EXPECT_EQ(s->readNext()->length(), 0);

  // A failure at the start gives an empty piece; a reset reads again.
  s->reset();
  script() = {OV_EINVAL};
  EXPECT_EQ(s->readNext()->length(), 0);
  s->reset();
  EXPECT_EQ(s->readNext()->data(), first);
}

TEST_F(OggSoundTest, AnArchiveEntryDecodesAndSeeksLikeThePlainFile) {
  const rt::String plainPath = fixture("long_stereo_44k.ogg");
  std::ifstream in(plainPath.c_str(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Data paths are relative to the working folder: work in a folder of our own.
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cragmere-ogg-archive-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  orvexfl::ArchiveWriter w;
  w.add("readme.txt", "first entry, so the sound does not start at byte 0");
  w.add("music/long.ogg", bytes);
  w.write("pack");

  auto packed = rt::make<OggSound>("pack/music/long.ogg", true);
  std::filesystem::current_path(old);
  auto plain = rt::make<OggSound>(plainPath, true);
  EXPECT_EQ(packed->info->toString(), plain->info->toString());
  packed->seek(0.4);
  plain->seek(0.4);
  packed->reset();
  plain->reset();
  EXPECT_NEAR(packed->getPos(), plain->getPos(), 1e-9);
  EXPECT_EQ(packed->readNext()->data(), plain->readNext()->data());
  packed = nullptr;
  std::filesystem::remove_all(dir);
}

// Two channels of one track: the first stopped, the track sought to where it
// was and played again in the same tick. Whichever channel's tick comes
// first, the new one starts at the sought position.
TEST_F(OggSoundTest, ARestartInTheSameTickKeepsTheResumePosition) {
  for (const bool newFirst : {true, false}) {
    auto s = rt::make<OggSound>(fixture("long_stereo_44k.ogg"), true);
    auto reference = rt::make<OggSound>(fixture("long_stereo_44k.ogg"), true);
    rt::Ref<orvexfl::media::SoundChannel> old = s->play(true, 0.0, true, 1.0);
    old->update();  // first queue
    for (int i = 0; i < 8; ++i) {
      rec->playBuffers(old->source, 4);
      old->update();
    }
    const double p = s->getPos();
    ASSERT_GT(p, 0.05);

    old->stop();
    s->seek(p);
    rt::Ref<orvexfl::media::SoundChannel> fresh = s->play(true, 0.0, true, 1.0);
    if (newFirst) {
      fresh->update();
      old->update();
    } else {
      old->update();
      fresh->update();
    }
    EXPECT_FALSE(old->sound);
    ASSERT_TRUE(fresh->sound);
    reference->seek(p);
    reference->reset();
    const auto& queue = rec->source(fresh->source)->queue;
    ASSERT_EQ(queue.size(), 4u);
    EXPECT_EQ(rec->buffer(queue[0])->data, reference->readNext()->data()) << newFirst;
    EXPECT_GT(s->getPos(), p - 0.01);

    fresh->kill();
    EXPECT_EQ(s->getPos(), 0.0);
    EXPECT_TRUE(rec->errors().empty());
  }
}

// End to end on OpenAL Soft's null output: a streamed track plays out
// through the real queue and completes once.
TEST_F(OggSoundTest, OpenALSoftStreamsATrackToItsEnd) {
  AL::setBackend(nullptr);
  ASSERT_TRUE(AL::hasOutput());
  auto s = rt::make<OggSound>(fixture("tone_stereo_44k.ogg"), true);
  rt::Ref<orvexfl::media::SoundChannel> ch = s->play(true, 0.0, false, 0.5);
  int completes = 0;
  ch->addEventListener(rt::Event::SOUND_COMPLETE, rt::fn([&completes] { ++completes; }));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ch->sound && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ch->handleTick();
  }
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(ch->sound);
  EXPECT_FALSE(ch->get_timer());
  EXPECT_EQ(s->getPos(), 0.0);
}

}  // namespace
