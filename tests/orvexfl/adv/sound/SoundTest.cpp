// The sound and music registries and the recorded sound service.
#include "orvexfl/adv/sound/Sound.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {
namespace {

std::vector<std::string>* traced = nullptr;
void recordTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class SoundTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    traced = &lines;
    previous_ = rt::Trace::setFunction(&recordTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    traced = nullptr;
    AppTest::TearDown();
  }
  static rt::Ref<rt::Xml> xml(const char* text) { return rt::Xml::parseElement(text); }
  std::vector<std::string> lines;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(SoundTest, SoundsResolveAgainstTheFolderAndReportOverwrites) {
  EXPECT_EQ(Sound::sound, nullptr);
  Sound::load(*xml("<sound id='click' path='sfx/click.ogg'/>"), "data/mods/m1/");
  Sound::load(*xml("<sound id='tap' equals='click'/>"), "data/mods/m1/");
  Sound::load(*xml("<sound id='ghost' equals='nothing'/>"), "data/mods/m1/");
  EXPECT_EQ(Sound::getFile("click"), rt::String("data/mods/m1/sfx/click.ogg"));
  EXPECT_EQ(Sound::getFile("tap"), rt::String("data/mods/m1/sfx/click.ogg"));
  EXPECT_TRUE(Sound::sound->exists("ghost"));
  EXPECT_TRUE(Sound::getFile("ghost").isNull());
  EXPECT_TRUE(lines.empty());
  Sound::load(*xml("<sound id='click' path='{core}/b.ogg'/>"), "data/mods/m1/");
  EXPECT_EQ(lines, (std::vector<std::string>{"Overwrite Sound: click"}));
  EXPECT_EQ(Sound::getFile("click"), rt::String("data/core/b.ogg"));
  lines.clear();
  Sound::load(*xml("<sound id='evil' path='../m2/x.ogg'/>"), "data/mods/m1/");  // refused: nothing registered
  EXPECT_FALSE(Sound::sound->exists("evil"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Warning: ", 0), 0u);
}

TEST_F(SoundTest, SetsVolumesAndReset) {
  Sound::loadSet(*xml("<set id='steps'><sound id='a'/></set>"));
  Sound::loadSet(*xml("<set id='steps'/>"));
  EXPECT_EQ(lines, (std::vector<std::string>{"Overwrite Sound Set: steps"}));
  ASSERT_TRUE(Sound::sets->get("steps"));
  EXPECT_EQ(Sound::sets->get("steps")->toString(), rt::String("<set id=\"steps\"/>"));
  lines.clear();
  EXPECT_EQ(Sound::getVolume("click"), 1);  // no map yet
  Sound::loadVolume(*xml("<volume name='click' value='0.25'/>"), "data/core/");
  Sound::loadVolume(*xml("<volume name='step'>0.75</volume>"), "data/core/");
  Sound::loadVolume(*xml("<volume name='bad' value='loud'/>"), "data/core/");
  EXPECT_EQ(Sound::getVolume("click"), 0.25);
  EXPECT_EQ(Sound::getVolume("step"), 0.75);
  EXPECT_EQ(Sound::getVolume("bad"), 1);
  EXPECT_EQ(Sound::getVolume("other"), 1);
  EXPECT_EQ(lines.size(), 1u);  // the bad value
  // The loaders by name, as the data loader calls them.
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.adv.sound.Sound")->value());
  rt::Dynamic args[] = {rt::Dynamic(xml("<sound id='n' path='n.ogg'/>")), rt::Dynamic(rt::String("data/core/"))};
  rt::Reflect::callField(cls, "load", rt::Args(args, 2));
  EXPECT_EQ(Sound::getFile("n"), rt::String("data/core/n.ogg"));
  Sound::reset();
  EXPECT_EQ(Sound::sound, nullptr);
  EXPECT_EQ(Sound::sets, nullptr);
  EXPECT_EQ(Sound::sound_volume, nullptr);
}

TEST_F(SoundTest, MusicRegistry) {
  auto a = xml("<music id='calm' file='a.ogg'/>");
  Music::load(a);
  rt::Dynamic got = Music::get("calm");
  auto m = rt::fromDynamic<rt::Ref<Music>>(got);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->xml.get(), static_cast<rt::Object*>(a.get()));
  EXPECT_TRUE(lines.empty());
  Music::load(xml("<music id='calm'/>"));
  EXPECT_TRUE(Music::get("storm").isNull());
  EXPECT_EQ(lines, (std::vector<std::string>{"Overwrite Music: calm", "No Music found: storm"}));
  Music::reset();
  EXPECT_EQ(Music::music, nullptr);
}

TEST_F(SoundTest, TheServiceRecordsEffectsAndKeepsTheMutedState) {
  SoundManager::playSFX("a.ogg", false, 0.5);
  SoundManager::playSFX(rt::String(), false);
  ASSERT_TRUE(SoundManager::played);
  ASSERT_EQ(SoundManager::played->length(), 1);
  EXPECT_EQ(SoundManager::played->get(0)->get(rt::Atom("volume")).toFloat(), 0.5);
  SoundManager::setMuted(true);
  SoundManager::playSFX("b.ogg", false);
  EXPECT_EQ(SoundManager::played->length(), 1);  // nothing plays while muted
  AdvApp::openStores(adv::test::kTitle);
  SoundManager::setMuted(true, true);  // no change: nothing stored
  EXPECT_FALSE(AdvApp::settings->data && AdvApp::settings->data->has(rt::Atom("muted")));
  SoundManager::setMuted(false, true);
  platform::SharedObject::closeAll();
  AdvApp::openStores(adv::test::kTitle);
  ASSERT_TRUE(AdvApp::settings->data->has(rt::Atom("muted")));
  EXPECT_FALSE(AdvApp::settingTrue("muted"));
  for (int i = 0; i < SoundManager::MAX_RECORDED + 5; ++i) SoundManager::playSFX("c.ogg", false);
  EXPECT_EQ(SoundManager::played->length(), SoundManager::MAX_RECORDED);
}

}  // namespace
}  // namespace orvexfl::adv::sound
