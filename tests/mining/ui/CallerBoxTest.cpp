// The incoming-call box in a running game: the notice's three blinks before
// the box, the box's place and fade-in before the script goes on, the call
// of an unknown NPC, the fade-out of `end`, which caller is shown and speaks,
// the talk sound (none at reveal speed 0; stopped by the end of the line and
// when the box leaves the stage), the portrait's frame rate, and a census.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/npc/NPCInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/Caller.hpp"
#include "mining/ui/CallerBox.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/RevealText.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/TextSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "platform/Lib.hpp"
#include "platform/audio/AL.hpp"
#include "platform/audio/RecordingBackend.hpp"
#include "platform/media/SoundChannel.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::ui::Caller;
using mining::ui::CallerBox;
using orvexfl::adv::sound::Sound;

class CallerBoxTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    tiles::Tile::setTile(rt::String("mira_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='mira_t'/>")));
    for (const char* a : {"mira.idle", "mira.talk", "bo.idle", "bo.talk"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    define("<npc id='mira' tile='mira_t' talk_sfx='mira_voice'/>");
    define("<npc id='bo' tile='mira_t' fps='5'/>");
    savedSounds = Sound::sound;
    savedSpeed = orvexfl::RevealText::TEXT_SPEED;
  }
  void TearDown() override {
    platform::media::SoundChannel::stopAll();
    platform::audio::AL::setBackend(nullptr);
    Sound::sound = savedSounds;
    orvexfl::RevealText::TEXT_SPEED = savedSpeed;
    LocalPlayerFixture::TearDown();
  }
  static void define(const std::string& xml) {
    mining::world::ObjectInfo::loadInfo(rt::make<mining::npc::NPCInfo>(
        rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(areatest::xml(xml), rt::String("")))));
  }
  rt::Ref<rt::Function> counter(int& n) {
    return rt::fn([&n]() { ++n; });
  }
  static rt::Ref<rt::DynArray> callers(std::initializer_list<const char*> ids) {
    auto a = rt::make<rt::DynArray>();
    for (const char* id : ids) a->push(rt::Dynamic(rt::make<Caller>(rt::String(id))));
    return a;
  }
  // The notices (tooltips) shown on the container now.
  static std::vector<rt::Ref<orvexfl::ui::Tooltip>> notices() {
    std::vector<rt::Ref<orvexfl::ui::Tooltip>> out;
    std::vector<rt::Ref<platform::display::DisplayObjectContainer>> open{mining::Main::getContainer()};
    while (!open.empty()) {
      auto c = open.back();
      open.pop_back();
      for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
        auto d = c->getChildAt(i);
        if (auto t = rt::as<orvexfl::ui::Tooltip>(d)) out.push_back(t);
        else if (auto sub = rt::as<platform::display::DisplayObjectContainer>(d)) open.push_back(sub);
      }
    }
    return out;
  }
  static bool onLayer4(const rt::Ref<CallerBox>& box) {
    auto c = mining::Main::getContainer();
    if (!box->get_parent() || c->get_numChildren() <= 4) return false;
    return box->get_parent().get() == c->getChildAt(4).get();
  }

  rt::Ref<rt::StringMap<rt::String>> savedSounds;
  double savedSpeed = 4;
};

TEST_F(CallerBoxTest, AnIncomingCallRingsThreeTimesThenTheBoxFadesIn) {
  int shown = 0;
  auto box = rt::make<CallerBox>(rt::String("mira"), rt::make<rt::DynArray>(), true, counter(shown));
  auto ring = notices();
  ASSERT_EQ(ring.size(), 1u);
  auto notice = ring[0];
  EXPECT_EQ(notice->get_x(), 128);
  EXPECT_EQ(notice->get_y(), 12);
  EXPECT_FALSE(box->get_parent()) << "the box waits for the notice";
  // Three blinks of 60 frames: fade in, hold, fade out.
  frame(20);
  EXPECT_EQ(notice->get_alpha(), 1);
  frame(20);
  EXPECT_EQ(notice->get_alpha(), 1);
  frame(20);
  EXPECT_EQ(notice->get_alpha(), 0);
  frame(119);
  EXPECT_TRUE(notice->get_parent());
  EXPECT_FALSE(box->get_parent());
  frame(1);
  EXPECT_FALSE(notice->get_parent()) << "180 frames in all";
  ASSERT_TRUE(onLayer4(box));
  // Mirrored, the box reaches left from its x: the 32-wide bubble keeps 4
  // pixels off the screen's left edge.
  EXPECT_EQ(box->get_x(), 36);
  EXPECT_EQ(box->getBounds(box->get_parent())->x, 4);
  EXPECT_EQ(box->get_y(), 4);
  EXPECT_EQ(box->get_scaleX(), -1);
  EXPECT_EQ(shown, 0);
  frame(14);
  EXPECT_EQ(shown, 0);
  frame(1);
  EXPECT_EQ(box->get_alpha(), 1);
  EXPECT_EQ(shown, 1);
  // Its one caller is the calling NPC's portrait.
  ASSERT_TRUE(box->current);
  EXPECT_TRUE(box->current->caller);
  EXPECT_EQ(box->current->animation, rt::String("mira.idle"));
  frame(30);
  EXPECT_EQ(shown, 1);
}

TEST_F(CallerBoxTest, TheNoticeNamesTheCaller) {
  for (bool incoming : {true, false}) {
    auto box = rt::make<CallerBox>(rt::String("mira"), nullptr, incoming, nullptr);
    auto ring = notices();
    ASSERT_EQ(ring.size(), 1u);
    const std::string key = incoming ? "incoming_call" : "calling";
    const std::string plain = orvex::common::Lang::getText(rt::String("common"), rt::String(key))->get().toString().std();
    ASSERT_NE(plain.find("{npc}"), std::string::npos) << key;
    // The notice is that template with the NPC's label in place, drawn as formatted text: the label's
    // colour and icon are markup, which no plain text line of the notice shows raw.
    rt::Ref<orvexfl::FormattedTextBase> formatted;
    std::vector<std::string> plainLines;
    std::vector<rt::Ref<platform::display::DisplayObjectContainer>> open{ring[0]};
    while (!open.empty()) {
      auto c = open.back();
      open.pop_back();
      for (int32_t i = 0; i < c->get_numChildren(); ++i) {
        auto d = c->getChildAt(i);
        if (auto f = rt::as<orvexfl::FormattedTextBase>(d)) formatted = f;
        if (auto t = rt::as<orvexfl::TextSprite>(d)) plainLines.push_back(t->text->get().toString().std());
        if (auto sub = rt::as<platform::display::DisplayObjectContainer>(d)) open.push_back(sub);
      }
    }
    ASSERT_TRUE(formatted) << key;
    EXPECT_GT(formatted->get_numChildren(), 0) << key << ": the formatted notice draws its glyphs";
    for (const std::string& line : plainLines) {
      EXPECT_EQ(line.find("{npc}"), std::string::npos) << key;
      EXPECT_EQ(line.find("[color"), std::string::npos) << key << ": " << line;
    }
    frame(200);
    box->end(nullptr);
    frame(20);
  }
}

TEST_F(CallerBoxTest, AnUnknownCallerShowsTheBoxAtOnce) {
  areatest::logLines().clear();
  int shown = 0;
  auto box = rt::make<CallerBox>(rt::String("nobody"), nullptr, false, counter(shown));
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(onLayer4(box));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Object found: nobody"));
  ASSERT_TRUE(box->current);
  EXPECT_FALSE(box->current->caller) << "an empty portrait";
  frame(14);
  EXPECT_EQ(shown, 0);
  frame(2);
  EXPECT_EQ(shown, 1);
}

TEST_F(CallerBoxTest, EndFadesTheBoxOutFirst) {
  int ended = 0;
  // Never shown: the continuation runs at once.
  auto unseen = rt::make<CallerBox>(rt::String("mira"), nullptr, true, nullptr);
  unseen->end(counter(ended));
  EXPECT_EQ(ended, 1);
  unseen->end(nullptr);  // no continuation: nothing
  frame(300);

  auto box = rt::make<CallerBox>(rt::String("nobody"), nullptr, false, nullptr);
  frame(16);
  box->end(counter(ended));
  frame(14);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(box->get_parent());
  frame(2);
  EXPECT_EQ(ended, 2);
  EXPECT_FALSE(box->get_parent());
}

TEST_F(CallerBoxTest, TheLastCallerToSpeakIsShownAndTakesTheCallsLines) {
  auto list = callers({"mira", "bo"});
  auto first = list->get(0).as<Caller>();
  auto second = list->get(1).as<Caller>();
  auto box = rt::make<CallerBox>(rt::String("nobody"), list, false, nullptr);
  EXPECT_EQ(box->current.get(), first.get());
  EXPECT_TRUE(first->get_visible());
  EXPECT_FALSE(second->get_visible());
  EXPECT_EQ(first->get_box().get(), box.get());
  second->beginSpeak();
  EXPECT_EQ(box->current.get(), second.get());
  EXPECT_FALSE(first->get_visible());
  EXPECT_TRUE(second->get_visible());
  EXPECT_EQ(second->animation, rt::String("bo.talk"));
  EXPECT_TRUE(second->loop);
  second->endSpeak(false);
  EXPECT_EQ(second->animation, rt::String("bo.talk")) << "the line ended, the dialogue goes on";
  // A line of the call itself goes to the caller shown.
  box->beginSpeak();
  EXPECT_EQ(box->current.get(), second.get());
  box->endSpeak(true);
  EXPECT_EQ(second->animation, rt::String("bo.idle"));
  EXPECT_EQ(first->animation, rt::String("mira.idle"));
  // The frame rates: the definition's "fps", else 10.
  EXPECT_DOUBLE_EQ(first->deltaFrame, 10.0 / 60);
  EXPECT_DOUBLE_EQ(second->deltaFrame, 5.0 / 60);
  define("<npc id='zed' tile='mira_t' fps='fast'/>");
  EXPECT_DOUBLE_EQ(rt::make<Caller>(rt::String("zed"))->deltaFrame, 10.0 / 60) << "no number: the default";
}

TEST_F(CallerBoxTest, TheTalkSoundLoopsWhileTheLineIsRevealed) {
  platform::audio::RecordingBackend::install();
  Sound::sound = rt::make<rt::StringMap<rt::String>>();
  Sound::sound->set(rt::String("mira_voice"), rt::String(std::string(CRAGMERE_SOUND_FIXTURES) + "/tone_mono_22k"));
  auto box = rt::make<CallerBox>(rt::String("nobody"), callers({"mira"}), false, nullptr);
  // At reveal speed 0 the text shows at once: the talk animation, no sound.
  orvexfl::RevealText::TEXT_SPEED = 0;
  box->beginSpeak();
  EXPECT_EQ(box->current->animation, rt::String("mira.talk"));
  EXPECT_FALSE(box->sound);
  box->endSpeak(true);
  orvexfl::RevealText::TEXT_SPEED = 4;
  platform::Lib::advanceTime(1000);
  box->beginSpeak();
  ASSERT_TRUE(box->sound);
  box->endSpeak(false);
  EXPECT_FALSE(box->sound) << "the end of the line stops it";
  platform::Lib::advanceTime(1000);
  box->beginSpeak();
  ASSERT_TRUE(box->sound);
  auto channel = box->sound;
  // Taken off the stage while the caller speaks: the box falls silent.
  box->get_parent()->removeChild(box);
  EXPECT_FALSE(box->sound);
}

TEST_F(CallerBoxTest, AWholeCallLeavesNothingAlive) {
  auto once = [&] {
    int shown = 0, ended = 0;
    auto box = rt::make<CallerBox>(rt::String("mira"), callers({"mira", "bo"}), true, counter(shown));
    frame(200);
    box->beginSpeak();
    box->endSpeak(true);
    box->end(counter(ended));
    frame(20);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ended, 1);
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
