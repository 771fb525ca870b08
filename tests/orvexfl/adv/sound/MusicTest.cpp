// Music definitions: reading tracks, the track choice (bounds, hysteresis,
// conditions, forced music), the fallback to plain sounds and what an update
// hands to the cross-fade player.
#include "orvexfl/adv/sound/Music.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ember/Interp.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/sound/FadeMusic.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/adv/sound/SoundTestSupport.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "support/PlayStrikes.hpp"

namespace orvexfl::adv::sound {
namespace {

using test::traces;

// An application whose game hooks the test sets.
class MusicApp : public adv::test::TestApp {
 public:
  rt::String forced;
  rt::Ref<platform::geom::Point> pos;
  rt::Ref<rt::DynStringMap> playerVars = events::EventHandler::createVariables();
  int varUpdates = 0;
  rt::String getForcedTrack() override { return forced; }
  rt::Ref<platform::geom::Point> getPlayerPos() override { return pos; }
  rt::Ref<rt::DynStringMap> updatePlayerVars(const rt::Ref<rt::DynStringMap>&) override {
    ++varUpdates;
    return playerVars;
  }
};

class MusicTest : public test::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    game = rt::make<MusicApp>();
    app = game;
  }
  void TearDown() override {
    game = nullptr;
    SoundFixture::TearDown();
  }
  // Loads a "music" element through the data loader's entry for the kind.
  static void load(const char* text, const char* folder = "data/mods/m/") {
    rt::Dynamic loader = ModHandler::createActionMap()->get(rt::String("music"));
    rt::Dynamic args[] = {rt::Dynamic(rt::Xml::parseElement(text)), rt::Dynamic(rt::String(folder))};
    rt::callFunction(loader, rt::Args(args, 2));
  }
  static std::string chosen(const rt::Ref<Music>& m) {
    rt::Ref<Track> t = m->getTrack();
    return t ? t->id.std() : "none";
  }
  rt::Ref<MusicApp> game;
};

TEST_F(MusicTest, TracksAreReadFromTheChildrenOrFromTheElementItself) {
  load(R"(<music id='area' allowOverride='false'>
            <track id='a' x='0' y='-5' width='10' height='20' fade_tiles='3' if='night'/>
            <track id='b' path='{core}/b' x='zz' width='4'/>
            <track id='c' if='(('/>
          </music>)");
  load("<music id='solo' path='s' allowOverride='no'/>");
  load("<music id='plain'/>", "data/mods/k/");
  load("<music id='copy' extends='solo'/>", "data/mods/n/");
  EXPECT_TRUE(traces().empty());  // a condition that does not parse is silent

  rt::Ref<Music> area = Music::_get("area");
  ASSERT_TRUE(area);
  EXPECT_FALSE(area->allowOverride);
  ASSERT_EQ(area->tracks->length(), 3);
  rt::Ref<Track> a = area->tracks->get(0), b = area->tracks->get(1), c = area->tracks->get(2);
  EXPECT_EQ(a->path, rt::String("data/mods/m/a"));
  EXPECT_EQ(a->bounds->toString(), rt::String("[0,-5]-[10,15]"));
  EXPECT_EQ(a->fade, 3);
  EXPECT_TRUE(a->cond);
  EXPECT_EQ(a->music.get(), area.get());
  EXPECT_EQ(b->path, rt::String("data/core/b"));
  EXPECT_EQ(b->bounds->toString(), rt::String("[0,-100000]-[4,100000]"));  // "zz" reads as 0
  EXPECT_FALSE(c->cond);
  EXPECT_EQ(c->bounds->toString(), rt::String("[-100000,-100000]-[100000,100000]"));
  for (const char* p : {"data/mods/m/a", "data/core/b", "data/mods/m/c"}) EXPECT_TRUE(area->map->exists(p)) << p;

  rt::Ref<Music> solo = Music::_get("solo");
  EXPECT_TRUE(solo->allowOverride);  // only the text "false" forbids
  ASSERT_EQ(solo->tracks->length(), 1);
  EXPECT_EQ(solo->tracks->get(0)->id, rt::String("solo"));
  EXPECT_EQ(solo->tracks->get(0)->path, rt::String("data/mods/m/s"));
  EXPECT_EQ(Music::_get("plain")->tracks->get(0)->path, rt::String("data/mods/k/plain"));
  // An extending definition reads the base's attributes, resolved where its own id is written.
  rt::Ref<Music> copy = Music::_get("copy");
  ASSERT_EQ(copy->tracks->length(), 1);
  EXPECT_EQ(copy->id, rt::String("copy"));
  EXPECT_EQ(copy->tracks->get(0)->path, rt::String("data/mods/n/s"));

  load("<music id='solo'/>");
  EXPECT_EQ(traces(), (std::vector<std::string>{"Overwrite Music: solo"}));
  EXPECT_EQ(Music::_get("solo")->tracks->get(0)->path, rt::String("data/mods/m/solo"));
  Music::reset();
  EXPECT_EQ(Music::music, nullptr);
  EXPECT_FALSE(Music::exists("solo"));
}

TEST_F(MusicTest, TheFirstTrackWhoseRectangleAndConditionHoldIsChosen) {
  load(R"(<music id='m'>
            <track id='cave' x='0' y='0' width='10' height='10' fade_tiles='3' if='depth > 5'/>
            <track id='deep' x='0' y='0' width='10' height='10'/>
            <track id='sky'/>
          </music>)");
  rt::Ref<Music> m = Music::_get("m");
  const rt::String cavePath = m->tracks->get(0)->path;
  struct Case {
    double x, y;
    int depth;
    bool cavePlaying;
    const char* expected;
  };
  for (const Case& c : {Case{5, 5, 9, false, "cave"}, Case{5, 5, 1, false, "deep"}, Case{0, 0, 9, false, "cave"},
                        Case{10, 5, 9, false, "sky"}, Case{5, 10, 9, false, "sky"}, Case{-0.5, 5, 1, false, "sky"},
                        // While cave plays its rectangle is 3 tiles wider on every side.
                        Case{11, 5, 9, true, "cave"}, Case{12.9, 5, 9, true, "cave"}, Case{13, 5, 9, true, "sky"},
                        Case{-3, -3, 9, true, "cave"}, Case{-3.1, 5, 9, true, "sky"},
                        Case{11, 5, 9, false, "sky"}, Case{11, 5, 1, true, "sky"}}) {
    game->pos = rt::make<platform::geom::Point>(c.x, c.y);
    game->playerVars->set(rt::String("depth"), rt::Dynamic(c.depth));
    SoundManager::cur_bgm = c.cavePlaying ? cavePath : rt::String();
    EXPECT_EQ(chosen(m), c.expected) << c.x << "," << c.y << " depth " << c.depth << " playing " << c.cavePlaying;
  }
  // The target of a running fade counts as what plays.
  SoundManager::cur_bgm = rt::String();
  FadeMusic::setTrack(m, m->tracks->get(0), 60);
  game->pos = rt::make<platform::geom::Point>(11, 5);
  game->playerVars->set(rt::String("depth"), rt::Dynamic(9));
  EXPECT_EQ(chosen(m), "cave");
  FadeMusic::instance->stop();
  // Without a player position the rectangles are not tested.
  game->pos = nullptr;
  EXPECT_EQ(chosen(m), "cave");
  // The conditions saw the application's refreshed variables, on the shared
  // interpreter, whose own variables are put back.
  EXPECT_EQ(Music::vars.get(), game->playerVars.get());
  ASSERT_TRUE(events::EventHandler::interp);
  EXPECT_NE(events::EventHandler::interp->variables.get(), game->playerVars.get());
}

TEST_F(MusicTest, OnlyAConditionThatIsTrueChoosesItsTrack) {
  struct Case {
    const char* condition;
    const char* expected;
  };
  game->playerVars->set(rt::String("flag"), rt::Dynamic(true));
  int n = 0;
  for (const Case& c : {Case{"flag", "if"}, Case{"!flag", "else"}, Case{"1", "else"}, Case{"'yes'", "else"},
                        Case{"missing.field", "else"}, Case{"throw 'x'", "else"}, Case{"&amp;&amp;", "if"},
                        Case{"flag &amp;&amp; true", "if"}, Case{"((", "if"}}) {
    const std::string id = "m" + std::to_string(n++);
    load(("<music id='" + id + "'><track id='if' if=\"" + c.condition + "\"/><track id='else'/></music>").c_str());
    EXPECT_EQ(chosen(Music::_get(id.c_str())), c.expected) << c.condition;
  }
  EXPECT_TRUE(traces().empty());  // neither parse nor evaluation failures are reported
  EXPECT_EQ(game->varUpdates, n);
}

// In play a track condition that never ends is stopped at the in-play
// figure (it fails: the next track is chosen) and reported once with its
// mod, folder and track; stopped three times in a row it is switched off
// and not run again.
TEST_F(MusicTest, InPlayAConditionThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  play_strikes::Mod mod("M", "data/mods/m");
  play_strikes::addTick(game->playerVars);
  load(("<music id='spin'><track id='cave' if='" + play_strikes::kScript + "'/><track id='else'/></music>").c_str());
  play_strikes::expectStoppedAndSwitchedOff("mod M, data/mods/m/, track 'cave' > if", [&](const std::string&) {
    EXPECT_EQ(chosen(Music::_get("spin")), "else");
  });
}

TEST_F(MusicTest, AConditionThatChangesTheTracksOrChoosesAgainLeavesTheChoiceAlone) {
  load("<music id='m'><track id='a' if='hook()'/><track id='b'/></music>");
  rt::Ref<Music> m = Music::_get("m");
  std::vector<std::string> nestedChoices;
  // The condition empties the list, puts another track in, and asks for a
  // choice from inside the running one.
  game->playerVars->set(rt::String("hook"), rt::Dynamic(rt::nativeFunction([&](rt::Args) {
    m->tracks = rt::make<rt::Array<rt::Ref<Track>>>();
    m->tracks->push(rt::make<Track>(m, rt::String("c"), rt::String("c")));
    nestedChoices.push_back(chosen(m));
    return rt::Dynamic(false);
  })));
  EXPECT_EQ(chosen(m), "b");  // the tracks as they were when the choice began
  EXPECT_EQ(nestedChoices, std::vector<std::string>{"c"});
  EXPECT_EQ(chosen(m), "c");
  EXPECT_EQ(nestedChoices.size(), 1u);
}

TEST_F(MusicTest, AForcedMusicPlaysItsLastTrackUnlessForbiddenOrMissing) {
  load("<music id='ship'><track id='s1'/><track id='s2' path='engine'/></music>");
  load("<music id='area'><track id='a' if='false'/></music>");
  load("<music id='town' allowOverride='false'/>");
  rt::Ref<Music> area = Music::_get("area");
  game->forced = "ship";
  rt::Ref<Track> t = area->getTrack();
  ASSERT_TRUE(t);
  EXPECT_EQ(t.get(), area->forceTrack.get());
  EXPECT_EQ(t->id, rt::String("s2"));
  EXPECT_EQ(t->path, rt::String("data/mods/m/engine"));
  EXPECT_EQ(t->music.get(), area.get());
  EXPECT_TRUE(area->map->exists("data/mods/m/engine"));
  EXPECT_EQ(game->varUpdates, 0);  // a forced choice does not refresh the variables
  // The forced track is reused and follows the forced music's last track.
  load("<music id='ship'><track id='s3'/></music>");
  EXPECT_EQ(area->getTrack().get(), t.get());
  EXPECT_EQ(t->id, rt::String("s3"));
  EXPECT_EQ(t->path, rt::String("data/mods/m/s3"));
  // Forbidden, or naming no music: the normal choice.
  EXPECT_EQ(chosen(Music::_get("town")), "town");
  EXPECT_FALSE(Music::_get("town")->forceTrack);
  game->forced = "nothing";
  EXPECT_EQ(chosen(area), "none");
  EXPECT_TRUE(traces().size() == 1 && traces()[0] == "Overwrite Music: ship");  // no lookup message
}

TEST_F(MusicTest, GetFallsBackToPlainSoundsAndReportsUnknownIds) {
  load("<music id='theme'/>");
  Sound::load(*rt::Xml::parseElement("<sound id='jingle' path='sfx/j'/>"), "data/core/");
  Sound::load(*rt::Xml::parseElement("<sound id='ghost' equals='later'/>"), "data/core/");
  Sound::loadVolume(*rt::Xml::parseElement("<volume name='jingle' value='50'/>"), "data/core/");
  EXPECT_EQ(Music::get("theme").get(), Music::_get("theme").get());
  rt::Ref<Music> j = Music::get("jingle");
  ASSERT_TRUE(j);
  EXPECT_EQ(j->id, rt::String("jingle"));
  EXPECT_FALSE(j->xml);
  EXPECT_FALSE(j->allowOverride);
  ASSERT_EQ(j->tracks->length(), 1);
  EXPECT_EQ(j->tracks->get(0)->path, rt::String("data/core/sfx/j"));
  EXPECT_TRUE(j->map->exists("data/core/sfx/j"));
  EXPECT_FALSE(Music::exists("jingle"));  // not registered
  EXPECT_NE(Music::get("jingle").get(), j.get());
  EXPECT_TRUE(traces().empty());
  EXPECT_FALSE(Music::get(""));
  EXPECT_FALSE(Music::get(rt::String()));
  EXPECT_TRUE(traces().empty());
  EXPECT_FALSE(Music::get("storm"));
  rt::Ref<Music> ghost = Music::get("ghost");
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->tracks->get(0)->path.isNull());
  EXPECT_EQ(traces(), (std::vector<std::string>{"No Music found: storm", "No Sound found: ghost"}));
  // Scripts reach the lookup as "getMusic".
  auto vars = rt::make<rt::DynStringMap>();
  ModHandler::addVars(vars);
  rt::Dynamic arg(rt::String("theme"));
  EXPECT_EQ(rt::callFunction(vars->get(rt::String("getMusic")), rt::Args(&arg, 1)).object(),
            static_cast<rt::Object*>(Music::_get("theme").get()));
}

TEST_F(MusicTest, AnUpdateFadesToTheChoiceButLeavesMusicItDidNotStart) {
  load(R"(<music id='m'><track id='cave' x='0' width='10' if='depth > 5'/><track id='open' x='20'/></music>)");
  load("<music id='ship'><track id='engine'/></music>");
  rt::Ref<Music> m = Music::_get("m");
  rt::Ref<Track> cave = m->tracks->get(0);
  game->pos = rt::make<platform::geom::Point>(5, 0);
  game->playerVars->set(rt::String("depth"), rt::Dynamic(9));
  Music::current = m;
  SoundManager::cur_bgm = "boss";  // started elsewhere
  Music::update();
  EXPECT_FALSE(FadeMusic::instance);
  SoundManager::cur_bgm = rt::String();
  Music::update();
  ASSERT_TRUE(FadeMusic::instance);
  EXPECT_EQ(FadeMusic::instance->to.get(), cave.get());
  EXPECT_EQ(FadeMusic::instance->maxFrames, Music::UPDATE_FRAMES);
  EXPECT_TRUE(FadeMusic::instance->loops);
  FadeMusic::instance->stop();
  // The chosen track already plays: nothing to do.
  SoundManager::cur_bgm = cave->path;
  m->_update();
  EXPECT_FALSE(FadeMusic::instance);
  // No track qualifies while one of ours plays: fade to silence.
  game->pos = rt::make<platform::geom::Point>(15, 0);
  m->_update();
  ASSERT_TRUE(FadeMusic::instance);
  EXPECT_FALSE(FadeMusic::instance->to);
  FadeMusic::instance->stop();
  // A forced track this music chose counts as its own afterwards.
  game->forced = "ship";
  const rt::String engine = m->getTrack()->path;
  game->forced = rt::String();
  SoundManager::cur_bgm = engine;
  game->pos = rt::make<platform::geom::Point>(25, 0);
  m->_update();
  ASSERT_TRUE(FadeMusic::instance);
  EXPECT_EQ(FadeMusic::instance->to.get(), m->tracks->get(1).get());
}

}  // namespace
}  // namespace orvexfl::adv::sound
