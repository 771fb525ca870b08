// Loading effect sounds: good files of each shape decode whole into one
// buffer; a missing file gives null; bytes that are not Ogg Vorbis throw a
// clear error and leave nothing behind; a damaged stream keeps what it can.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <string>

#include "platform/File.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/Throw.hpp"
#include "platform/media/MediaTestSupport.hpp"

using platform::audio::AL;
using platform::media::Sound;

namespace {

class SoundTest : public media_test::MediaTest {};

struct GoodFile {
  const char* name;
  int32_t channels;
  int32_t rate;
  double seconds;
};

TEST_F(SoundTest, GoodFilesDecodeWholeIntoOneBuffer) {
  const GoodFile cases[] = {
      {"tone_mono_22k.ogg", 1, 22050, 0.1},
      {"tone_stereo_44k.ogg", 2, 44100, 1.0},
      {"noise_mono_44k.ogg", 1, 44100, 0.5},
      {"long_stereo_44k.ogg", 2, 44100, 10.0},
  };
  for (const GoodFile& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<Sound> s = load(c.name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->channels(), c.channels);
    EXPECT_EQ(s->rate(), c.rate);
    EXPECT_EQ(s->frames(), std::llround(c.seconds * c.rate));
    EXPECT_NEAR(s->get_length(), c.seconds * 1000, 0.05);
    EXPECT_EQ(s->damagedParts(), 0);

    const auto* b = rec->buffer(s->buffer());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->format, c.channels == 1 ? AL::AL_FORMAT_MONO16 : AL::AL_FORMAT_STEREO16);
    EXPECT_EQ(b->rate, c.rate);
    EXPECT_EQ(int64_t(b->data.size()), s->frames() * c.channels * 2);
    // The tones are loud: the decoded samples are not silence.
    int32_t peak = 0;
    const auto* pcm = reinterpret_cast<const int16_t*>(b->data.data());
    for (size_t i = 0; i < b->data.size() / 2; ++i) peak = std::max(peak, std::abs(int32_t(pcm[i])));
    EXPECT_GT(peak, 8000);
  }
  EXPECT_TRUE(rec->errors().empty());
  EXPECT_TRUE(media_test::traces().empty());
}

TEST_F(SoundTest, ReleasingTheSoundReleasesItsBuffer) {
  {
    rt::Ref<Sound> s = load("tone_mono_22k.ogg");
    ASSERT_TRUE(s);
    EXPECT_EQ(rec->liveBuffers(), 1);
  }
  EXPECT_EQ(rec->liveBuffers(), 0);
  EXPECT_TRUE(rec->errors().empty());
}

TEST_F(SoundTest, NoFileGivesNull) {
  EXPECT_FALSE(load("no_such_sound.ogg"));
  EXPECT_FALSE(Sound::fromFile(rt::String(CRAGMERE_SOUND_FIXTURES)));  // a folder is no file
  EXPECT_FALSE(Sound::fromFile(rt::String()));
  EXPECT_EQ(rec->liveBuffers(), 0);
}

TEST_F(SoundTest, BytesThatAreNotOggVorbisThrowAClearError) {
  const std::string path = media_test::fixture("not_ogg.ogg");
  try {
    Sound::fromFile(rt::String(path.c_str()));
    FAIL() << "no error";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(std::string(t.value().toString().c_str()), "Cannot load sound " + path + ": not Ogg Vorbis data");
  }
  // The stream cut short inside its headers fails the same way, and an empty one too.
  rt::Ref<rt::io::Bytes> good = platform::File::getBytes(rt::String(media_test::fixture("tone_mono_22k.ogg").c_str()));
  EXPECT_THROW(Sound::fromBytes(good->ptr(), 100, rt::String("cut")), rt::Throw);
  EXPECT_THROW(Sound::fromBytes(good->ptr(), 0, rt::String("empty")), rt::Throw);
  EXPECT_EQ(rec->liveBuffers(), 0);
  EXPECT_EQ(rec->callsNamed("genBuffers").size(), 0u);
}

TEST_F(SoundTest, DamagedStreamKeepsEverythingAroundTheHoleAndSaysSo) {
  rt::Ref<Sound> whole = load("long_stereo_44k.ogg");
  rt::Ref<Sound> s = load("damaged.ogg");
  ASSERT_TRUE(s);
  EXPECT_GT(s->damagedParts(), 0);
  EXPECT_EQ(s->channels(), 2);
  // The pages after the damage decode too: far more than the part before it.
  EXPECT_LT(s->frames(), whole->frames());
  EXPECT_GT(s->frames(), whole->frames() / 2);
  ASSERT_EQ(media_test::traces().size(), 1u);
  EXPECT_NE(media_test::traces()[0].find("damaged.ogg: skipped"), std::string::npos) << media_test::traces()[0];
  // The end of the sound is the end of the stream, unchanged by the hole.
  const auto& a = rec->buffer(whole->buffer())->data;
  const auto& b = rec->buffer(s->buffer())->data;
  ASSERT_GT(b.size(), 4096u);
  EXPECT_TRUE(std::equal(b.end() - 4096, b.end(), a.end() - 4096));
}

TEST_F(SoundTest, TheOpenerDecidesWhereFilesComeFrom) {
  rt::Ref<rt::io::Bytes> bytes = platform::File::getBytes(rt::String(media_test::fixture("tone_mono_22k.ogg").c_str()));
  std::vector<std::string> asked;
  Sound::setOpener([&](const rt::String& path) -> rt::Ref<rt::io::Input> {
    asked.push_back(path.c_str());
    if (std::string(path.c_str()) != "pack/select.ogg") return nullptr;
    return rt::make<rt::io::BytesInput>(bytes);
  });
  rt::Ref<Sound> s = Sound::fromFile(rt::String("pack/select.ogg"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rate(), 22050);
  EXPECT_FALSE(Sound::fromFile(rt::String("pack/other.ogg")));
  EXPECT_EQ(asked, (std::vector<std::string>{"pack/select.ogg", "pack/other.ogg"}));
}

TEST_F(SoundTest, MoreThanTwoChannelsOrNoSamplesAreRefusedOrSilent) {
  const int16_t pcm[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_THROW(Sound::fromPCM(pcm, 2, 3, 44100), rt::Throw);
  rt::Ref<Sound> empty = Sound::fromPCM(pcm, 0, 1, 44100);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_length(), 0);
  EXPECT_TRUE(rec->errors().empty());
}

}  // namespace
