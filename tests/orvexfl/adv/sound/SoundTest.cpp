// The sound registry: sound, sound-set and volume definitions, role
// resolution, and playing registered ids.
#include "orvexfl/adv/sound/Sound.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::sound {
namespace {

// Feeds small XML elements to the loaders of Sound and reads back file paths, role tables, volume
// factors and resolved ids. The maps Sound::sound, sets and sound_volume are shared static state:
// null until a loader fills them, and null again after Sound::reset. Loads within a test build on
// each other, so their order matters. The fixture diverts rt::Trace into a list, which lets a test
// state exactly which messages an operation gave, or that it gave none.
std::vector<std::string>* traced = nullptr;
// Reaches the running test's list through the file-level pointer and drops the message while no
// test has set it.
void recordTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class SoundTest : public adv::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The pointer is set before the function goes in, and TearDown undoes the two in reverse, so
    // no trace can reach the list of a fixture that is gone. Messages from AppTest's own set-up
    // and tear-down stay out of the list as well.
    traced = &lines;
    previous_ = rt::Trace::setFunction(&recordTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    traced = nullptr;
    AppTest::TearDown();
  }
  static rt::Ref<rt::Xml> xml(const char* text) { return rt::Xml::parseElement(text); }
  // A null path becomes the text <null>, so an id without a file can be compared like any other
  // and is not mistaken for an empty path.
  static std::string path(const char* id) {
    const rt::String p = Sound::getFile(id);
    return p.isNull() ? "<null>" : p.std();
  }
  std::vector<std::string> lines;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(SoundTest, SoundsResolveAgainstTheirFolderAndLaterDefinitionsWin) {
  EXPECT_EQ(Sound::sound, nullptr);
  Sound::load(*xml("<sound id='click'/>"), "data/mods/m1/");
  Sound::load(*xml("<sound id='dig' path='sfx/dig'/>"), "data/mods/m1/");
  Sound::load(*xml("<sound id='tap' equals='click'/>"), "data/mods/m1/");
  // The order of this pair is the point: "equals" is looked up while the element is loaded, so
  // "early" stays without a file although "late" gets one on the next line.
  Sound::load(*xml("<sound id='early' equals='late'/>"), "data/mods/m1/");
  Sound::load(*xml("<sound id='late' path='late'/>"), "data/mods/m1/");
  EXPECT_EQ(path("click"), "data/mods/m1/click");  // the id names its own file
  EXPECT_EQ(path("dig"), "data/mods/m1/sfx/dig");
  EXPECT_EQ(path("tap"), "data/mods/m1/click");
  EXPECT_TRUE(Sound::sound->exists("early"));  // bound to what "late" held then: nothing
  EXPECT_EQ(path("early"), "<null>");
  EXPECT_TRUE(lines.empty());

  // {core} replaces the mod's folder, so the path becomes data/core/b and not something below
  // data/mods/m1/. A second definition of a known id wins and is traced once.
  Sound::load(*xml("<sound id='click' path='{core}/b'/>"), "data/mods/m1/");
  EXPECT_EQ(lines, (std::vector<std::string>{"Overwrite Sound: click"}));
  EXPECT_EQ(path("click"), "data/core/b");
  EXPECT_EQ(path("tap"), "data/mods/m1/click");  // an "equals" copy does not follow

  lines.clear();
  Sound::load(*xml("<sound id='evil' path='../m2/x'/>"), "data/mods/m1/");  // refused: no file
  EXPECT_EQ(path("evil"), "<null>");
  ASSERT_EQ(lines.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this fixes the prefix and
  // leaves the rest of the wording open.
  EXPECT_EQ(lines[0].rfind("Warning: ", 0), 0u);
  // An id bound to nothing and an id whose path was refused both give no channel; neither throws.
  EXPECT_EQ(Sound::playLoc("early", rt::make<platform::display::Sprite>()), nullptr);
  EXPECT_EQ(Sound::play("evil"), nullptr);
}

TEST_F(SoundTest, SetsReadTheirSoundChildren) {
  // The element mixes the cases: a child with another tag, which is skipped, a role given twice,
  // and a role with no value. The keys left are walk, run and hop, in the order they first appear.
  Sound::loadSet(*xml("<soundSet id='steps'><sound id='walk' value='step1'/><other id='x' value='y'/>"
                      "<sound id='run' value='a'/><sound id='run' value='b'/><sound id='hop'/></soundSet>"));
  Sound::loadSet(*xml("<soundSet id='quiet'/>"));
  ASSERT_TRUE(Sound::sets);
  rt::Ref<Sound::RoleMap> steps = Sound::sets->get("steps");
  ASSERT_TRUE(steps);
  EXPECT_EQ(steps->keys(), (std::vector<rt::String>{"walk", "run", "hop"}));
  EXPECT_EQ(steps->get("walk"), rt::String("step1"));
  EXPECT_EQ(steps->get("run"), rt::String("b"));  // the last of a repeated role
  // exists is needed here because get answers null both for a role without a value and for an
  // absent role.
  EXPECT_TRUE(steps->exists("hop"));
  EXPECT_TRUE(steps->get("hop").isNull());
  // A set without sound children is kept as a null table under its id. The id therefore counts as
  // defined, and defining "quiet" again below traces an overwrite.
  EXPECT_TRUE(Sound::sets->exists("quiet"));
  EXPECT_EQ(Sound::sets->get("quiet"), nullptr);
  EXPECT_TRUE(lines.empty());
  Sound::loadSet(*xml("<soundSet id='quiet'><sound id='a' value='b'/></soundSet>"));
  EXPECT_EQ(lines, (std::vector<std::string>{"Overwrite Sound Set: quiet"}));
  // Any element's role table, also through the name the scripts use.
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.adv.sound.Sound")->value());
  rt::Dynamic table =
      rt::Reflect::callField(cls, "parseSoundSet", {rt::Dynamic(xml("<tree><sound id='hit' value='thud'/></tree>"))});
  auto parsed = rt::fromDynamic<rt::Ref<Sound::RoleMap>>(table);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->get("hit"), rt::String("thud"));
  // The tag of the element does not matter, as <tree> shows, but without any sound child the
  // result is null and not an empty table. Callers have to check for that.
  EXPECT_EQ(Sound::parseSoundSet(rt::Dynamic(xml("<tree/>"))), nullptr);
}

TEST_F(SoundTest, VolumesArePercentagesAndANonNumberCountsAsFull) {
  EXPECT_EQ(Sound::getVolume("any"), 1);  // no map yet
  struct Case {
    const char* element;
    const char* name;
    double factor;
  };
  // The factor is the value divided by 100 with no cap at full volume: 150 gives 1.5 and 25 gives
  // 0.25. Text that is no number falls back to 1.0.
  const Case cases[] = {
      {"<volume name='loud' value='150'/>", "loud", 1.5},
      {"<volume name='soft' value='25'/>", "soft", 0.25},
      {"<volume name='bad' value='noisy'/>", "bad", 1.0},
      {"<volume name='nothing'/>", "nothing", 1.0},  // ignored
      {"<volume value='40'/>", "", 1.0},             // ignored
  };
  for (const Case& c : cases) Sound::loadVolume(*xml(c.element), "data/core/");
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Sound::getVolume(c.name), c.factor) << c.element;
  EXPECT_DOUBLE_EQ(Sound::sound_volume->get("bad"), 1.0);  // stored as full, never NaN
  EXPECT_FALSE(Sound::sound_volume->exists("nothing"));
  // The entries are loud, soft and bad; the two elements lacking a name or a value added nothing.
  EXPECT_EQ(Sound::sound_volume->size(), 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"Warning: volume of bad is not a number: noisy"}));
  Sound::loadVolume(*xml("<volume name='soft' value='60'/>"), "data/core/");  // silently replaced
  EXPECT_DOUBLE_EQ(Sound::getVolume("soft"), 0.6);
  EXPECT_EQ(lines.size(), 1u);
  // A script can write to the map without passing through loadVolume, so getVolume has to filter
  // NaN on reading too.
  Sound::sound_volume->set("nan", NAN);  // written by a script
  EXPECT_DOUBLE_EQ(Sound::getVolume("nan"), 1.0);
}

TEST_F(SoundTest, ResolveTakesTheLocalTableThenTheAttributeThenTheSetThenTheRole) {
  Sound::loadSet(*xml("<soundSet id='beast'><sound id='hit' value='set_hit'/><sound id='die' value='set_die'/>"
                      "</soundSet>"));
  Sound::loadSet(*xml("<soundSet id='empty'/>"));
  auto local = rt::make<Sound::RoleMap>();
  local->set("hit", "local_hit");
  struct Case {
    const char* def;
    bool withLocal;
    const char* role;
    const char* id;
  };
  // The first three rows take away one source at a time: the local table wins, then the hit_sfx
  // attribute, then the set. In the fourth the local table is present but has no "die", so the
  // search goes on to the set. The remaining rows find nothing in a set that lacks the role, is
  // empty, is unknown or is not named, and end with the role itself as the id.
  const Case cases[] = {
      {"<obj hit_sfx='attr_hit' sounds='beast'/>", true, "hit", "local_hit"},
      {"<obj hit_sfx='attr_hit' sounds='beast'/>", false, "hit", "attr_hit"},
      {"<obj sounds='beast'/>", false, "hit", "set_hit"},
      {"<obj sounds='beast'/>", true, "die", "set_die"},
      {"<obj sounds='beast'/>", false, "miss", "miss"},
      {"<obj sounds='empty'/>", false, "hit", "hit"},
      {"<obj sounds='unknown'/>", false, "hit", "hit"},
      {"<obj/>", false, "hit", "hit"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sound::resolve(c.withLocal ? local : nullptr, rt::Dynamic(xml(c.def)), c.role), rt::String(c.id))
        << c.def << " " << c.role;
  // Any object answering get(name) serves as the definition.
  auto record = rt::anon({{"get", rt::Dynamic(rt::nativeFunction([](rt::Args a) {
                            return rt::arg(a, 0).toString() == rt::String("hit_sfx") ? rt::Dynamic(rt::String("by_get"))
                                                                                     : rt::Dynamic();
                          }))}});
  EXPECT_EQ(Sound::resolve(nullptr, rt::Dynamic(record), "hit"), rt::String("by_get"));
  // With no local table to answer, the definition has to be asked, and a null one throws.
  EXPECT_THROW(Sound::resolve(nullptr, rt::Dynamic(), "hit"), rt::Throw);
}

// resolve falls back to the role without checking that it is registered; resolveExtend accepts
// only registered ids and otherwise gives null.
TEST_F(SoundTest, ResolveExtendDropsTrailingWordsUntilARegisteredIdIsFound) {
  Sound::load(*xml("<sound id='hit'/>"), "data/core/");
  Sound::load(*xml("<sound id='boom'/>"), "data/core/");
  struct Case {
    const char* def;
    const char* role;
    const char* id;  // null: none
  };
  // In the first row hit_fire_big is cut to hit_fire and then to hit, which is registered. In the
  // fifth the second try already finds boom through hit_fire_sfx, so hit is never reached. In the
  // last the attribute names an unregistered id, which is passed over, and the cutting goes on to
  // hit.
  const Case cases[] = {
      {"<obj/>", "hit_fire_big", "hit"},
      {"<obj/>", "hit", "hit"},
      {"<obj/>", "miss_fire", nullptr},
      {"<obj/>", "miss", nullptr},
      {"<obj hit_fire_sfx='boom'/>", "hit_fire_big", "boom"},
      {"<obj hit_fire_big_sfx='unregistered'/>", "hit_fire_big", "hit"},
  };
  for (const Case& c : cases) {
    const rt::String got = Sound::resolveExtend(rt::Dynamic(xml(c.def)), c.role);
    if (c.id) EXPECT_EQ(got, rt::String(c.id)) << c.def << " " << c.role;
    else EXPECT_TRUE(got.isNull()) << c.def << " " << c.role << " gave " << got.std();
  }
  Sound::reset();  // no registry: nothing is registered
  EXPECT_TRUE(Sound::resolveExtend(rt::Dynamic(xml("<obj/>")), "hit").isNull());
}

TEST_F(SoundTest, LookupsForMusicReportMissingIdsAndReloadDropsTheMaps) {
  Sound::load(*xml("<sound id='theme'/>"), "data/core/");
  EXPECT_EQ(Sound::getMusicFile("theme"), rt::String("data/core/theme"));
  // An empty id gives null without a trace, so the single message expected below belongs to
  // "storm".
  EXPECT_TRUE(Sound::getMusicFile("").isNull());
  EXPECT_TRUE(Sound::getMusicFile("storm").isNull());
  EXPECT_EQ(lines, (std::vector<std::string>{"No Sound found: storm"}));
  EXPECT_EQ(Sound::playLoc("theme", nullptr), nullptr);  // no target
  EXPECT_EQ(Sound::playLoc("storm", rt::make<platform::display::Sprite>()), nullptr);
  Sound::loadSet(*xml("<soundSet id='s'/>"));
  Sound::loadVolume(*xml("<volume name='theme' value='10'/>"), "data/core/");
  // The loaders by name, as the data loader calls them.
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.adv.sound.Sound")->value());
  rt::Dynamic args[] = {rt::Dynamic(xml("<sound id='n' path='n'/>")), rt::Dynamic(rt::String("data/core/"))};
  // The arguments travel boxed and by position, element first and folder second; the path read
  // back for "n" shows that both arrived.
  rt::Reflect::callField(cls, "load", rt::Args(args, 2));
  EXPECT_EQ(Sound::getFile("n"), rt::String("data/core/n"));
  // By now the test has filled all three maps, so the null checks show that reset drops the maps
  // themselves and not just their entries.
  Sound::reset();
  EXPECT_EQ(Sound::sound, nullptr);
  EXPECT_EQ(Sound::sets, nullptr);
  EXPECT_EQ(Sound::sound_volume, nullptr);
}

}  // namespace
}  // namespace orvexfl::adv::sound
