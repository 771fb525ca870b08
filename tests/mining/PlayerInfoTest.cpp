/*
 * Pins down how a player type is read from its XML element, what it answers about skills, stats,
 * offsets and lights, and how the registry and create use it. The tests build their types from
 * inline elements, so expected values can be read off the text beside them. The stat and creation
 * tests go on to a live Player, since flags and position belong to the player and not to its type.
 * The registry and Main::error are static, so the registry test depends on the order of its calls.
 */
#include "mining/PlayerInfo.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/StatIterator.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;

namespace {

class PlayerInfoTest : public ModelFixture {};

// Runs the iterator to its end, so an expectation that follows a flag change has to ask getStats
// for a new one.
std::vector<std::string> names(const rt::Ref<mining::StatIterator>& it) {
  std::vector<std::string> out;
  while (it->hasNext()) out.push_back(it->next().std());
  return out;
}

TEST_F(PlayerInfoTest, AttributesTakeTheirDefaultsOnlyWhenAbsent) {
  struct Case {
    const char* xml;
    int sight, oxygen, maxDepth, stamina, health;
  };
  // An absent attribute differs from an unreadable one: without max_depth the depth is 80, while
  // the text "deep" gives 0.
  const Case cases[] = {
      {R"(<player id="p"/>)", 3, 20, 80, 0, 0},
      {R"(<player id="p" sight="x" oxygen="" max_depth="deep" stamina="q"/>)", 0, 0, 0, 0, 0},
      {R"(<player id="p" sight="7" oxygen="30" max_depth="120" stamina="5" health="40"/>)", 7, 30, 120, 5, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto info = rt::make<PlayerInfo>(view(c.xml));
    EXPECT_EQ(info->id.std(), "p");
    EXPECT_EQ(info->sight, c.sight);
    EXPECT_EQ(info->oxygen, c.oxygen);
    EXPECT_EQ(info->max_depth, c.maxDepth);
    EXPECT_EQ(info->stamina, c.stamina);
    EXPECT_EQ(info->health, c.health);
    EXPECT_TRUE(info->layers.isNull());
    EXPECT_FALSE(info->hasBeard);
  }
}

TEST_F(PlayerInfoTest, SkillsKeepDocumentOrderAndTheirMaxima) {
  auto info = rt::make<PlayerInfo>(view(R"(<player id="p"><skill id="b" maxLevel="4"/><skill id="a"/></player>)"));
  std::vector<std::string> order;
  // getSkills is held as a Dynamic, so hasNext and next are called by name. Listing b before a
  // tells document order from alphabetical order.
  rt::Dynamic it = info->getSkills();
  while (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool())
    order.push_back(rt::Reflect::callField(it, rt::Atom("next"), {}).toString().std());
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(info->getMaxLevel("b"), 4);
  // A listed skill without maxLevel and an unlisted skill both give 0, so the maximum alone cannot
  // tell them apart.
  EXPECT_EQ(info->getMaxLevel("a"), 0);
  EXPECT_EQ(info->getMaxLevel("zzz"), 0);
}

TEST_F(PlayerInfoTest, StatListShowsWhatThePlayersFlagsAllow) {
  auto info = rt::make<PlayerInfo>(view(R"(<player id="p"><stat id="x" flag="f"/><stat id="y"/></player>)"));
  // Without a player nothing is filtered. With one, a stat tied to a flag appears once the
  // player's state holds that flag, while y has no flag and stays throughout.
  EXPECT_EQ(names(info->getStats(nullptr)), (std::vector<std::string>{"full", "x", "y"}));
  auto player = rt::make<Player>(nullptr, info, rt::Dynamic(), rt::Dynamic());
  EXPECT_EQ(names(info->getStats(player)), (std::vector<std::string>{"y"}));
  player->state->flags->set("f", true);
  EXPECT_EQ(names(info->getStats(player)), (std::vector<std::string>{"x", "y"}));
  player->state->flags->set("never_set", false);  // held, whatever its value
  EXPECT_EQ(names(info->getStats(player)), (std::vector<std::string>{"full", "x", "y"}));
}

TEST_F(PlayerInfoTest, OffsetChildrenGiveTheBeardAndElementTypes) {
  auto info = rt::make<PlayerInfo>(view(R"(<player id="p"><offset id="hat"/><offset id="beard" type="long"/>
                                             <offset id="beard" type="second"/><light id="l" color="ff0000"/>
                                             <light id="m"/></player>)"));
  EXPECT_TRUE(info->hasBeard);
  // Of two offsets with the same id the first wins. An offset without a type, or an id that is not
  // found, answers with the id itself.
  EXPECT_EQ(info->getElementType("offset", "beard").std(), "long");
  EXPECT_EQ(info->getElementType("offset", "hat").std(), "hat");
  EXPECT_EQ(info->getElementType("offset", "none").std(), "none");
  EXPECT_EQ(info->getElementType("light", "l").std(), "l");
  ASSERT_TRUE(info->light);  // the first light element's definition
  EXPECT_EQ(info->light->color, 0xFF0000);
}

TEST_F(PlayerInfoTest, ModifierLightsAreKeyedByTheirNumber) {
  auto info = rt::make<PlayerInfo>(
      view(R"(<player id="p"><modLight id="3" offsetX="1"/><modLight id="x"/></player>)"));
  EXPECT_TRUE(info->mod_lights->exists(3));
  // The id x is no number and lands on key 0.
  EXPECT_TRUE(info->mod_lights->exists(0));
  rt::Ref<mining::world::LightInfo> before = info->mod_lights->get(3);
  EXPECT_EQ(before->offsetX, 1);
  info->parseModLight(R"(<modLight id="3" offsetX="2"/>)");
  EXPECT_EQ(info->mod_lights->get(3)->offsetX, 2);
  // Parsing id 3 again replaced its entry, so the keys are still 3 and 0.
  EXPECT_EQ(info->mod_lights->size(), 2);
  EXPECT_THROW(info->parseModLight("<broken"), rt::Throw);
}

TEST_F(PlayerInfoTest, RegistryStoresTypesAndReportsMissingIds) {
  auto info = rt::make<PlayerInfo>(view(R"(<player id="hero"/>)"));
  mining::world::ObjectInfo::loadInfo(info);
  EXPECT_EQ(mining::world::ObjectInfo::get("hero"), info);
  EXPECT_FALSE(mining::world::ObjectInfo::get("villain"));
  EXPECT_TRUE(traced("No Object found: villain"));
  EXPECT_TRUE(mining::Main::error);
  // Emptied so that the check below covers just _get and the empty id, which stay silent where get
  // on an unknown id traces and sets Main::error.
  traces().clear();
  EXPECT_FALSE(mining::world::ObjectInfo::_get("villain"));
  EXPECT_FALSE(mining::world::ObjectInfo::get(""));
  EXPECT_TRUE(traces().empty());
  mining::world::ObjectInfo::loadInfo(rt::make<PlayerInfo>(view(R"(<player id="hero" sight="1"/>)")));
  EXPECT_TRUE(traced("Overwrite Object: hero"));
  mining::world::ObjectInfo::reset();
  EXPECT_FALSE(mining::world::ObjectInfo::_get("hero"));
}

TEST_F(PlayerInfoTest, CreateMakesAPlayerOfTheType) {
  auto info = rt::make<PlayerInfo>(view(R"(<player id="hero"/>)"));
  rt::Ref<Player> p = rt::cast<Player>(info->create(rt::Dynamic(32.0), rt::Dynamic(48.0)));
  EXPECT_EQ(p->info, info);
  EXPECT_TRUE(p->state);
  EXPECT_DOUBLE_EQ(p->xPos, 32);
  EXPECT_DOUBLE_EQ(p->yTile, 48);
}

}  // namespace
