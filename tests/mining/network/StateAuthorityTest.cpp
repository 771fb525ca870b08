// A joined game changes the shared state only as its own game's data can:
// keys the loaded data names (or the program uses), values of the key's
// kind and range, quests removed only as their rules remove them, and a
// bound per second; honest changes are taken. The names come from the
// loaded data's documents, and the core data's bounds hold for its own
// scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "mining/State.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/StateAuthority.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/AddRecipe.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/event/RemoveQuest.hpp"
#include "mining/network/event/UpdateAchievement.hpp"
#include "mining/network/event/UpdateContact.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/network/event/UpdateKillCount.hpp"
#include "mining/network/event/UpdateString.hpp"
#include "mining/network/event/UpdateVar.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/npc/Quest.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "support/Paths.hpp"
#include "tiles/Tile.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::EventAuthority;
using mining::network::StateAuthority;

// The data of the cases: a flag set and one cleared, a variable set to
// literals and one counted up, a quest removed by id and one by its giver,
// a contact and its removal, a key joined onto a prefix.
constexpr const char* kData = R"xml(<data>
  <object id="beetle" action="player.setFlag('met_beetle', true); player.setFlag('lamp_on', !player.getFlag('lamp_on'))"/>
  <object id="stone" action="player.setVar('stage', 1); player.setVar('stage', 2); player.setVar('talks', player.getVar('talks') + 1)"/>
  <object id="gate" action="player.setFlag('meet_' + item, true)"/>
  <npc id="keeper"><event><remove quest="errand"/></event>
    <action>player.removeQuestsByGiver("keeper"); player.state.setContact("keeper", "keeper_call", false); player.state.removeContact("keeper")</action></npc>
  <quest id="trailhead" giver=""/>
  <slot flag="lucky_charm"/>
  <window type="shop" currency="var:tokens"/>
</data>)xml";

// cid is a remote player known to the app under the name that admit is given. The names come from
// kData, the clock is turned by hand, and the server in Server::instance records what it is asked
// to send, so a test can read refusals as text and answers as events.
class StateAuthorityTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    cid = remote(type());
    app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
    state = rt::make<mining::State>();
    app->state = state;
    names.read(*rt::Xml::parse(rt::String(kData)));
    // StateAuthority is given a pointer to a member of this fixture, so TearDown must take it back
    // before the fixture is destroyed.
    StateAuthority::useNames(&names);
    EventAuthority::secondsClock = [] { return secondsNow; };
    secondsNow = 1000;
    mining::network::Server::instance = nettest::recordingServer();
  }
  void TearDown() override {
    StateAuthority::useNames(nullptr);
    EventAuthority::secondsClock = nullptr;
    // The static records are dropped here, so one test's changes don't count towards the next
    // one's bound per second.
    EventAuthority::reset();
    mining::npc::Quest::reset();
    cid = nullptr;
    state = nullptr;
    RemoteCopyFixture::TearDown();
  }
  // The refusal `admit` throws for `e` from cid, or "" when it is taken.
  static std::string refusal(const rt::Ref<ev::NetworkEvent>& e) {
    // Each call moves the clock on by 0.1 s, so about ten changes fall in a second, well below the
    // bound of 64. A refusal seen through this helper is therefore about the event and not about
    // pace.
    secondsNow += 0.1;
    try {
      EventAuthority::admit(*e, e->getCode(), rt::String("cid"));
    } catch (const rt::Throw& t) {
      return t.value().toString().std();
    }
    return "";
  }
  static rt::Ref<mining::npc::Quest> quest(const char* xml) {
    return mining::npc::Quest::loadQuest(rt::Xml::parseElement(rt::String(xml)));
  }

  // Static because the static refusal and the clock's lambda, which captures nothing, both use it.
  static inline double secondsNow = 0;
  StateAuthority::DataNames names;
  rt::Ref<mining::Player> cid;
  rt::Ref<mining::State> state;
};

// Two things are set up for the dig counter: a tile "clay", which makes the key a known one, and a
// host count of 10. From there 14 is a believable step, 1000000 is a leap, and 3 lies behind the
// host.
TEST_F(StateAuthorityTest, AStateValueIsTakenOnlyWithAKeyAndValueTheLoadedDataCanMake) {
  tiles::Tile::setTile(rt::String("clay"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='clay'/>")));
  state->setDigCount(rt::String("clay"), 10);
  const auto flag = [](const char* k, bool v) { return rt::make<ev::UpdateFlag>(rt::String(k), v); };
  const auto var = [](const char* k, int32_t v) { return rt::make<ev::UpdateVar>(rt::String(k), v); };
  const auto dig = [](const char* k, int32_t v) { return rt::make<ev::UpdateDigCount>(rt::String(k), v); };
  // A row holds a function and not an event, so the event is made when its row runs. refused is
  // looked for as a part of the message, so a row can give the whole text or just its telling
  // piece.
  const struct {
    const char* what;
    std::function<rt::Ref<ev::NetworkEvent>()> event;
    const char* refused;  // null: taken
  } cases[] = {
      {"a flag a script sets", [&] { return flag("met_beetle", true); }, nullptr},
      {"a flag a slot reads", [&] { return flag("lucky_charm", true); }, nullptr},
      {"a flag joined onto a prefix", [&] { return flag("meet_gear", true); }, nullptr},
      {"a flag the program sets", [&] { return flag("show_oxygen", true); }, nullptr},
      {"a creature caught", [&] { return flag("capture.beetle", true); }, nullptr},
      {"a made-up flag", [&] { return flag("made_up_key", true); },
       "UpdateFlag from cid: code 30, the flag \"made_up_key\" is not one the loaded data uses"},
      {"a flag that only is set, cleared", [&] { return flag("met_beetle", false); },
       "the flag \"met_beetle\" cleared, which no script of the loaded data clears"},
      {"a flag a script toggles, cleared", [&] { return flag("lamp_on", false); }, nullptr},
      {"a variable's literal", [&] { return var("stage", 2); }, nullptr},
      {"a variable off its literals", [&] { return var("stage", 99); },
       "the variable \"stage\" set to 99, which no script of the loaded data sets it to"},
      {"a counted variable", [&] { return var("talks", 12345); }, nullptr},
      {"a made-up variable", [&] { return var("gold", 1); }, "the variable \"gold\" is not one the loaded data uses"},
      {"a shop's currency variable", [&] { return var("tokens", 75); }, nullptr},
      {"a dig counter of a tile", [&] { return dig("clay", 14); }, nullptr},
      {"a dig counter of no tile", [&] { return dig("made_up_key", 1); },
       "UpdateDigCount from cid: code 32, the dig counter \"made_up_key\" is not one the loaded data uses"},
      {"a dig counter below 0", [&] { return dig("clay", -5); }, "a counter of -5"},
      {"a dig counter leaping", [&] { return dig("clay", 1000000); }, "more dug cells counted than"},
      {"a kill counter of a made-up key", [] { return rt::make<ev::UpdateKillCount>(rt::String("nobody"), 1); },
       "the kill counter \"nobody\" is not one the loaded data uses"},
      {"a string of a made-up key", [] { return rt::make<ev::UpdateString>(rt::String("motd"), rt::String("x")); },
       "the string \"motd\" is not one the loaded data uses"},
      {"a string too long",
       [] { return rt::make<ev::UpdateString>(rt::String("stage"), rt::String(std::string(2000, 'x'))); },
       "a string value of 2000 bytes (at most 1024)"},
      {"a contact met", [] { return rt::make<ev::UpdateContact>(rt::String("keeper"), rt::String("keeper_call")); },
       nullptr},
      {"a contact removed by a script", [] { return rt::make<ev::UpdateContact>(rt::String("keeper"), rt::String()); },
       nullptr},
      {"an achievement taken", [] { return rt::make<ev::UpdateAchievement>(rt::String("lucky_charm"), false); },
       "the achievement \"lucky_charm\" taken: play only gains them"},
      {"a recipe list of no station", [] {
         return rt::make<ev::AddRecipe>(rt::String("nowhere_list"), rt::make<mining::item::Recipe>());
       }, "the recipe list \"nowhere_list\" is not one the loaded data uses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAuthority::reset();
    const std::string why = refusal(c.event());
    if (!c.refused)
      EXPECT_EQ(why, "");
    else
      EXPECT_NE(why.find(c.refused), std::string::npos) << why;
  }
  // Both games count a key: a count below the host's is taken as the host's.
  auto behind = dig("clay", 3);
  EXPECT_EQ(refusal(behind), "");
  // admit writes the host's count into the event itself, so whoever applies the event afterwards
  // sets 10 and not 3.
  EXPECT_EQ(behind->value, 10);
}

// Two rules of kData allow a removal: a remove element names errand, and a script removes the
// quests of the giver "keeper", which covers chore. trailhead has an empty giver and no rule.
// Being in the host's state is asked as well, so errand is refused before it is added although a
// rule names it.
TEST_F(StateAuthorityTest, AQuestLeavesTheSharedStateOnlyAsItsRulesRemoveIt) {
  const rt::Ref<mining::npc::Quest> trailhead = quest("<quest id='trailhead' giver=''/>");
  const rt::Ref<mining::npc::Quest> errand = quest("<quest id='errand' giver='smith'/>");
  const rt::Ref<mining::npc::Quest> chore = quest("<quest id='chore' giver='keeper'/>");
  EXPECT_NE(refusal(rt::make<ev::RemoveQuest>(errand)).find("the quest \"errand\" is not in the host's state"),
            std::string::npos);
  for (const auto& q : {trailhead, errand, chore}) state->addQuest(q);
  EXPECT_NE(refusal(rt::make<ev::RemoveQuest>(trailhead)).find(
                "RemoveQuest from cid: code 28, the quest \"trailhead\" is one its rules never remove"),
            std::string::npos);
  EXPECT_EQ(refusal(rt::make<ev::RemoveQuest>(errand)), "") << "a remove element names it";
  EXPECT_EQ(refusal(rt::make<ev::RemoveQuest>(chore)), "") << "its giver's quests are removed";
}

// The sender's game made the refused change already: it is told the host's
// value, so its state goes back to the host's.
TEST_F(StateAuthorityTest, ARefusedChangeIsAnsweredWithTheHostsValue) {
  state->setFlag(rt::String("met_beetle"), true);
  const rt::Ref<mining::npc::Quest> trailhead = quest("<quest id='trailhead' giver=''/>");
  state->addQuest(trailhead);
  // Three refusals of three kinds, in the order the answers are read below. The host's flag is
  // true and the sender cleared it, so the answer differs from what the sender now holds.
  EXPECT_NE(refusal(rt::make<ev::UpdateFlag>(rt::String("met_beetle"), false)), "");
  EXPECT_NE(refusal(rt::make<ev::UpdateVar>(rt::String("stage"), 99)), "");
  EXPECT_NE(refusal(rt::make<ev::RemoveQuest>(trailhead)), "");
  // The refusals alone are not what sends the answers; this call is made after them, and the
  // recorded sends are read after it.
  EventAuthority::giveBack();
  const rt::Ref<mining::network::Server> host = mining::network::Server::instance;
  ASSERT_EQ(host->sentTo->length(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(host->sentToPeer->get(i), rt::String("cid"));
  auto flag = host->sentTo->get(0).as<ev::UpdateFlag>();
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->id, rt::String("met_beetle"));
  EXPECT_TRUE(flag->value) << "the host's flag stands";
  auto var = host->sentTo->get(1).as<ev::UpdateVar>();
  ASSERT_TRUE(var);
  EXPECT_EQ(var->value, 0) << "the host holds none";
  // A refused removal is undone with the opposite event: AddQuest carries the host's own quest
  // object and names cid as the user.
  auto back = host->sentTo->get(2).as<ev::AddQuest>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->quest, trailhead);
  EXPECT_EQ(back->user, rt::String("cid"));
}

// The loop runs from 0 to 64 inclusive, 65 tries in all, at one unmoving time. The first 64 are
// taken and the last is refused. Setting the same flag to the same value counts each time.
TEST_F(StateAuthorityTest, ChangesPastThePerSecondBoundAreRefusedAsPace) {
  int32_t took = 0;
  for (int32_t i = 0; i <= StateAuthority::kStateChangesPerSecond; ++i) {
    try {
      // admit is called directly because refusal would move the clock 0.1 s a call, spreading 65
      // tries over 6.5 s and keeping them under the bound. 30 is the code of UpdateFlag.
      EventAuthority::admit(*rt::make<ev::UpdateFlag>(rt::String("met_beetle"), true), 30, rt::String("cid"));
      ++took;
    } catch (const rt::Throw& t) {
      EXPECT_NE(t.value().toString().std().find("more state changes than 64 a second"), std::string::npos);
      EXPECT_TRUE(EventAuthority::refusedForPace());
    }
  }
  EXPECT_EQ(took, StateAuthority::kStateChangesPerSecond);
  // Two seconds later the full second has gone by and the same change is taken again.
  secondsNow += 2;
  EXPECT_EQ(refusal(rt::make<ev::UpdateFlag>(rt::String("met_beetle"), true)), "");
}

// The names of the core data as the loader reads them: its own keys are
// named and a made-up one is not, none of its scripts clears the familiars'
// flag nor removes the first errand, and its busiest script sets few
// enough values that a frame of them at every frame stays within the bound.
TEST(StateAuthorityCoreDataTest, TheCoreDataNamesItsOwnKeysAndItsScriptsStayWithinTheBound) {
  // One object reads all the files in turn, so the names add up over the whole of the core data,
  // whatever order the directory is walked in.
  StateAuthority::DataNames core;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(CRAGMERE_SOURCE_DIR) + "/data/core")) {
    if (entry.path().extension() != ".xml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    core.read(*rt::Xml::parse(rt::String(text.str())));
    ++files;
  }
  // Guards the checks below: with no files read, those that expect a key to be absent would pass
  // without proving anything.
  ASSERT_GT(files, 10u);
  for (const char* key : {"familiars_unlocked", "wayfinder_map", "trailhead", "guide_count", "keeper"})
    EXPECT_TRUE(core.names(key)) << key;
  EXPECT_TRUE(core.names("waygate_primed_meadow")) << "joined onto a prefix";
  // The counterpart of the checks above: if any key at all were accepted, they would pass as well,
  // and this one would fail.
  EXPECT_FALSE(core.names("made_up_key"));
  EXPECT_FALSE(core.cleared.count("familiars_unlocked"));
  EXPECT_FALSE(core.anyCleared);
  EXPECT_FALSE(core.removedQuests.count("trailhead"));
  EXPECT_FALSE(core.anyQuestRemoved);
  // Without a lower bound, a count of 0 from scripts that were not recognised would satisfy the
  // limit that follows.
  EXPECT_GE(core.mostSetsInOneScript, 1);
  // At 30 frames a second the bound of 64 leaves room for two sets in one script: 2 * 30 = 60
  // fits, 3 * 30 = 90 does not. A core script that sets a third value fails here, before honest
  // players are refused for pace.
  EXPECT_LE(core.mostSetsInOneScript * 30, StateAuthority::kStateChangesPerSecond)
      << "the busiest script at every frame of the game's clock";
}

}  // namespace
