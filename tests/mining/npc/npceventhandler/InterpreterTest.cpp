// The game's event-script interpreter: what a handler binds, start and
// runAll, who acts in single, hosted and joined games (and that the action
// flag comes back on every way out), transitions, run targets, the
// look-ahead, NPC locks and the clock helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::npc::NPCEventHandler;
using orvexfl::TouchAdapter;

// Adds nothing to the shared fixture. The tests read two of its members: notes, which grows by one
// entry for each note('...') a script runs, and completed, which counts the handlers that reached
// their end. Neither is reset between handlers of the same test, so the loops below clear them by
// hand.
class NPCEventHandlerInterpreterTest : public npctest::HandlerFixture {};

TEST_F(NPCEventHandlerInterpreterTest, BindsThePlayerTheAreaThisAndTheLookAheadPosition) {
  auto self = rt::make<rt::Anon>();
  // The script is empty and nothing is started, so every binding checked below is made by the
  // constructor alone.
  auto h = handler("<s/>", nullptr, rt::Dynamic(self));
  EXPECT_EQ(h->player.get(), player.get());
  EXPECT_EQ(h->area.get(), field.get());
  EXPECT_EQ(h->vars->get(rt::String("area")).object(), field.get());
  EXPECT_EQ(h->vars->get(rt::String("player")).object(), player.get());
  EXPECT_EQ(h->vars->get(rt::String("this")).object(), self.get());
  EXPECT_EQ(h->area_id.std(), "field");
  EXPECT_EQ(h->area_x, 2);
  EXPECT_EQ(h->area_y, 3);
  EXPECT_TRUE(h->vars->get(rt::String("getFlag")).isFunction());
  // The player and area changes are local names of the handler's scripts,
  // not variables of the map other evaluations see.
  for (const char* name : {"changePlayer", "setPlayer", "updateArea", "lockNPC", "unlockNPC", "setControl"}) {
    // Both halves matter: a name that was also put into vars would be visible to every other
    // evaluation sharing that map.
    EXPECT_TRUE(h->locals->find(rt::Atom(name))) << name;
    EXPECT_FALSE(h->vars->exists(rt::String(name))) << name;
  }
  EXPECT_TRUE(h->canAct());
}

TEST_F(NPCEventHandlerInterpreterTest, StartRunsTheFirstApplicableElementRunAllEveryOne) {
  struct Case {
    const char* script;
    bool start;
    std::vector<std::string> notes;
  };
  // An element with a false condition comes first, so "first applicable" can be told from "first".
  // With start the list x, a, b gives only a; with runAll it gives a and b.
  const Case cases[] = {
      {"<s><action if='false'>note('x')</action><action>note('a')</action><action>note('b')</action></s>", true,
       {"a"}},
      {"<s><action if='false'>note('x')</action><action>note('a')</action><action>note('b')</action></s>", false,
       {"a", "b"}},
      {"<s><action if='false'>note('x')</action><action if='1 == 2'>note('y')</action></s>", true, {}},
      {"<s><action if='false'>note('x')</action><action if='1 == 2'>note('y')</action></s>", false, {}},
      {"<s/>", true, {}},
  };
  for (const Case& c : cases) {
    notes.clear();
    completed = 0;
    auto h = handler(c.script);
    if (c.start)
      h->start();
    else
      NPCEventHandler::runAll(h);
    EXPECT_EQ(notes, c.notes) << c.script << (c.start ? " start" : " runAll");
    // The end is reported once even when no element applied or the script has no elements, so
    // whoever waits for the callback is not left hanging.
    EXPECT_EQ(completed, 1) << c.script;
  }
}

TEST_F(NPCEventHandlerInterpreterTest, TheActionFlagInSingleHostedAndJoinedGames) {
  struct Case {
    const char* session;
    bool flagAtCreation;
    bool acts;
  };
  // In a single-player game the handler acts whatever the flag was at creation. In a hosted or
  // joined game the flag at creation decides: hosted with true acts, hosted with false does not.
  const Case cases[] = {
      {"single", false, true}, {"single", true, true},  {"hosted", true, true},
      {"hosted", false, false}, {"joined", true, true}, {"joined", false, false},
  };
  for (const Case& c : cases) {
    // Both pointers are static and outlive an iteration, so the session of the previous row has to
    // be dropped before this row sets up its own.
    mining::network::Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    if (std::string(c.session) == "hosted") host();
    if (std::string(c.session) == "joined") join();
    notes.clear();
    // Must be set before handler() is called, because the handler takes its copy of the flag when
    // it is created.
    TouchAdapter::__is_action_key = c.flagAtCreation;
    // "action" is a world change: it runs only where the handler acts.
    auto h = handler("<s><set id='seen' value='flag()'/><action>note('acted')</action></s>");
    // Turned to the opposite of what the handler should use, so a run that read the global flag
    // would give the wrong answer. Hosted with true: the handler keeps true, the global becomes
    // false, flag() inside the script still gives true, and the global is false again afterwards.
    TouchAdapter::__is_action_key = !c.acts;  // whatever the flag is meanwhile
    NPCEventHandler::runAll(h);
    EXPECT_EQ(h->canAct(), c.acts) << c.session << " " << c.flagAtCreation;
    // The "set" element runs in a handler that may not act too, which is why the script can record
    // the flag there while its "action" is skipped.
    EXPECT_EQ(h->vars->get(rt::String("seen")).toBool(), c.acts) << c.session;
    EXPECT_EQ(notes.size(), c.acts ? 1u : 0u) << c.session;
    EXPECT_EQ(TouchAdapter::__is_action_key, !c.acts) << "restored after the run";
  }
}

// A handler whose commands fail past the dispatcher's catch-all, and whose
// run's end fails.
class FailingHandler : public NPCEventHandler {
 public:
  using NPCEventHandler::NPCEventHandler;
  bool _handleNode(const rt::Xml&) override { rt::throwString("broken"); }
};

TEST_F(NPCEventHandlerInterpreterTest, TheActionFlagComesBackWhenACommandOrTheEndFails) {
  // Built directly and not through handler(), since the subclass is needed. The fourth argument is
  // the completion callback, left null here.
  auto broken = rt::make<FailingHandler>(elements("<s><x/></s>"), nullptr, rt::Dynamic(), nullptr, scriptVars(),
                                         rt::Dynamic());
  // No session is open, so the handler acts and raises the flag to true while it runs. Starting
  // from false makes a flag left behind by the exception visible.
  TouchAdapter::__is_action_key = false;
  EXPECT_THROW(broken->start(), rt::Throw);
  EXPECT_FALSE(TouchAdapter::__is_action_key);

  auto fails = rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("end failed"); });
  // This time the script is fine and the completion callback throws. fireComplete and fireStop run
  // callbacks outside any element, so each has to restore the flag on its own when an exception
  // passes through.
  auto h = rt::make<NPCEventHandler>(elements("<s/>"), nullptr, rt::Dynamic(), fails, scriptVars(), rt::Dynamic());
  EXPECT_THROW(h->fireComplete(), rt::Throw);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
  h->onStop = fails;
  EXPECT_THROW(h->fireStop(), rt::Throw);
  EXPECT_FALSE(TouchAdapter::__is_action_key);
}

TEST_F(NPCEventHandlerInterpreterTest, SetControlKeepsItsOwnValue) {
  host();
  TouchAdapter::__is_action_key = true;
  // The handler starts out acting. After setControl(false) its own flag is down for the rest of
  // the script: "set" still runs and stores false in after, while the second "action" is skipped.
  auto h = handler("<s><action>setControl(false)</action><set id='after' value='flag()'/>"
                   "<action>note('still acting')</action></s>");
  NPCEventHandler::runAll(h);
  EXPECT_FALSE(h->__is_action_key);
  EXPECT_FALSE(h->vars->get(rt::String("after")).toBool());
  EXPECT_TRUE(notes.empty());
  // The node that called it put the game-wide flag back when it ended.
  EXPECT_TRUE(TouchAdapter::__is_action_key);
  // Called from outside a run this time. The handler may act again at once, without being rebuilt
  // or restarted.
  h->setControl(true);
  EXPECT_TRUE(h->canAct());
  EXPECT_TRUE(TouchAdapter::__is_action_key);
}

TEST_F(NPCEventHandlerInterpreterTest, TransitionsAreTheFourKindsExactly) {
  struct Case {
    const char* with;
    bool waits;
  };
  // Names are compared exactly: the capital in "Fade" and the trailing space in "ellipse " are
  // enough to make them unknown. An unknown or empty name is no error; the element simply runs
  // without a transition.
  const Case cases[] = {{"ellipse", true}, {"ellipse_fast", true}, {"fade", true},    {"fade_fast", true},
                        {"Fade", false},   {"ellipse ", false},    {"iris", false}, {"", false}};
  for (const Case& c : cases) {
    notes.clear();
    auto h = handler(std::string("<s><action with='") + c.with + "'>note('ran')</action></s>");
    NPCEventHandler::runAll(h);
    // No frame has passed since runAll, so an element behind a transition cannot have run yet and
    // notes is still empty.
    EXPECT_EQ(notes.empty(), c.waits) << c.with;
  }
  // Without this the four waiting elements would add their notes during the frames stepped further
  // down and spoil that check.
  frame(200);  // the transitions above end
  // A fast fade covers the screen in 10 frames, then the element runs.
  notes.clear();
  completed = 0;
  auto h = handler("<s><action with='fade_fast'>note('ran')</action></s>");
  NPCEventHandler::runAll(h);
  // Two frames more than the ten the cover takes.
  frame(12);
  EXPECT_EQ(notes, std::vector<std::string>{"ran"});
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerInterpreterTest, RunTargetsFromVariablesStructuresAndObjects) {
  // Both registries are static; emptying them leaves only the two definitions made below.
  mining::world::ObjectInfo::reset();
  mining::structure::StructureInfo::reset();
  objects_test::thingInfo(R"(<object id="sign"><operate><branch if="false"><action>note('no')</action></branch>
      <branch><action>note('yes')</action></branch></operate><operate><branch><action>note('second')</action></branch>
      </operate><look><action>note('look')</action></look></object>)");
  objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"><enter><action>note('enter')</action></enter></structure>)");
  struct Case {
    const char* run;
    std::vector<std::string> notes;
  };
  // The value of "eval" is an expression, hence the inner quotes: it yields the string proc, which
  // names the procedure. An unknown procedure, or an event the structure lacks, runs nothing.
  const Case cases[] = {
      {"<run eval='\"proc\"'/>", {"proc"}},
      {"<run eval='\"missing\"'/>", {}},
      {"<run structure='hut' event='enter'/>", {"enter"}},
      {"<run structure='hut' event='leave'/>", {}},
      {"<run object='sign' event='look'/>", {"look"}},
      // "operate" runs the first applicable child of the first "operate".
      {"<run object='sign'/>", {"yes"}},
      {"<run procedure='proc'/>", {"proc"}},
  };
  for (const Case& c : cases) {
    notes.clear();
    // Each script carries the procedure, but meeting its definition does not run it. The row for
    // the missing name shows this, as it leaves notes empty although "proc" is defined.
    auto h = handler(std::string("<s><procedure id='proc'><action>note('proc')</action></procedure>") + c.run +
                     "</s>");
    NPCEventHandler::runAll(h);
    EXPECT_EQ(notes, c.notes) << c.run;
  }
  // Lowered first so that the check below can only see the error raised by the unknown structure,
  // and lowered again afterwards because the flag is static.
  mining::Main::error = false;
  NPCEventHandler::runAll(handler("<s><run structure='castle' event='enter'/></s>"));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Structure found: castle"));
  EXPECT_TRUE(mining::Main::error);
  mining::Main::error = false;
}

TEST_F(NPCEventHandlerInterpreterTest, TheLookAheadFollowsTheAreaTheScriptMovesTo) {
  // The two ids tell which part of the area was searched: "first" stands in "init", "again" in
  // "onLoad".
  areatest::AreaFixture::defineArea(R"(<area id="cave"><init><quest id="first"/></init><onLoad><complete id="again"/></onLoad></area>)");
  auto names = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String("quest"), rt::String("complete")});
  struct Case {
    const char* script;
    bool live;
    const char* found;  // the "id" of the element found, or null
    const char* areaId;
    int32_t x, y;
  };
  // The first two rows differ only in whether the player already has the cave. A cave not yet made
  // is searched through "init" and gives first; an existing one through "onLoad" and gives again.
  // An unknown area leaves id and position as they were, and moving an object other than the
  // player does not shift the position. With y='up' the row becomes -1, not 2, the row above the
  // start.
  const Case cases[] = {
      {"<s><teleport area='cave' x='7' y='8'/></s>", false, "first", "cave", 7, 8},
      {"<s><teleport area='cave' x='7' y='8'/></s>", true, "again", "cave", 7, 8},
      {"<s><teleport area='nowhere'/></s>", false, nullptr, "field", 2, 3},
      // Like start, the look-ahead takes the first applicable element only.
      {"<s><move object='player' x='9' y='up'/><quest id='here'/></s>", false, nullptr, "field", 9, -1},
      {"<s><move object='crate' x='9' y='4'/></s>", false, nullptr, "field", 2, 3},
      {"<s><action if='false'/><choose><quest if='false' id='no'/><quest id='yes'/></choose></s>", false, "yes",
       "field", 2, 3},
  };
  for (const Case& c : cases) {
    // The player's areas are replaced in the other branch so that a cave made for an earlier row
    // is not found again.
    if (c.live)
      player->areas->set(rt::String("cave"), areatest::AreaFixture::makeArea("cave"));
    else
      player->areas = rt::make<mining::world::Areas>();
    auto h = handler(c.script);
    rt::Ref<rt::Xml> found = h->getFirst(names);
    if (c.found) {
      ASSERT_TRUE(found) << c.script;
      EXPECT_EQ(found->get(rt::String("id")).std(), c.found) << c.script;
    } else {
      EXPECT_FALSE(found) << c.script;
    }
    // getFirst moves the handler's own area_id, area_x and area_y as it walks over teleports and
    // moves, even when it finds nothing.
    EXPECT_EQ(h->area_id.std(), c.areaId) << c.script;
    EXPECT_EQ(h->area_x, c.x) << c.script;
    EXPECT_EQ(h->area_y, c.y) << c.script;
  }
  // "runAreaLoad" follows the area's own "onLoad"; "return" the way back.
  areatest::AreaFixture::defineArea(R"(<area id="field"><onLoad><complete id="home"/></onLoad></area>)");
  EXPECT_EQ(handler("<s><runAreaLoad/></s>")->getFirst(names)->get(rt::String("id")).std(), "home");
  // The previous position is in pixels and the look-ahead counts tiles of 16: 80 / 16 is 5, and 40
  // / 16 is 2.5, expected as 3. The cave is not among the player's areas after the last row, so
  // "init" is searched and first is found.
  player->prevLocation = rt::String("cave");
  player->prevX = 80;
  player->prevY = 40;
  auto back = handler("<s><return/></s>");
  EXPECT_EQ(back->getFirst(names)->get(rt::String("id")).std(), "first");
  EXPECT_EQ(back->area_x, 5);
  EXPECT_EQ(back->area_y, 3);
}

TEST_F(NPCEventHandlerInterpreterTest, NPCLocksOnlyInMultiplayerOnceEachAndReleasedAtTheEnd) {
  auto info = objects_test::thingInfo(R"(<object id="miner"/>)");
  auto npc = rt::make<mining::npc::NPC>(info, 0, 0);
  auto h = handler("<s/>");
  h->checkNPC(rt::Dynamic(npc));
  EXPECT_FALSE(h->npcs) << "a single-player game locks nothing";
  EXPECT_TRUE(npc->talking->get().isNull());

  host();
  // Set before any handler below is created, since a hosted handler fixes its right to act at that
  // moment.
  TouchAdapter::__is_action_key = true;  // this machine acts
  struct Case {
    bool clear;
    bool stopped;
    bool released;
  };
  // With clearNPCs set the lock goes both at a normal end and after "stop". With it off, a stopped
  // script keeps the lock, and the handler still lists the NPC. Every script locks the same NPC
  // twice, so a list length of 1 shows that the second call added nothing.
  for (const Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, true, false}}) {
    auto run = handler(c.stopped ? "<s><action>lockNPC(npc); lockNPC(npc)</action><stop/></s>"
                                 : "<s><action>lockNPC(npc); lockNPC(npc)</action></s>");
    run->vars->set(rt::String("npc"), rt::Dynamic(npc));
    run->clearNPCs = c.clear;
    bool sawIdle = false;
    auto watch = rt::nativeFunction([&sawIdle](rt::Args) {
      // The listener hears the release as well, when the idle flag is down, so the values are
      // joined with "or" and not overwritten.
      sawIdle = sawIdle || NPCEventHandler::__npc_talking_idle;  // the lock's change, not the release's
      return rt::Dynamic();
    });
    npc->talking->addEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED), watch);
    NPCEventHandler::runAll(run);
    // The listener holds a reference to sawIdle, a local of this iteration, and must be gone
    // before it ends.
    npc->talking->removeEventListener(rt::Atom(orvex::common::mutables::Mutable::UPDATED), watch);
    EXPECT_TRUE(sawIdle);
    EXPECT_FALSE(NPCEventHandler::__npc_talking_idle);
    if (c.released) {
      EXPECT_FALSE(run->npcs);
      EXPECT_TRUE(npc->talking->get().isNull());
    } else {
      ASSERT_TRUE(run->npcs);
      EXPECT_EQ(run->npcs->length(), 1);
      EXPECT_EQ(npc->talking->get().object(), player.get());
      // Frees the NPC by hand, as the code after the loop locks it again with a new handler.
      npc->endTalk();
    }
  }
  auto other = rt::make<mining::npc::NPC>(info, 0, 0);
  h = handler("<s/>");
  h->checkNPC(rt::Dynamic(npc));
  // Unlocking an NPC this handler never locked must leave its list alone. Unlocking the right one
  // empties the list but keeps it, whereas the end of a run drops it to null.
  h->unlockNPC(rt::Dynamic(other));
  EXPECT_EQ(h->npcs->length(), 1);
  h->unlockNPC(rt::Dynamic(npc));
  EXPECT_EQ(h->npcs->length(), 0);
  EXPECT_TRUE(npc->talking->get().isNull());
}

TEST_F(NPCEventHandlerInterpreterTest, InvokeRunsASectionForTheLocalPlayerInAnArea) {
  auto h = handler("<s/>");
  auto section = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(
                                                "<section><set id='x' value='4'/><action>note('in')</action></section>")),
                                            rt::String("data/"));
  // A section runs only for the local player, so the call for the remote one does nothing at all,
  // not even an error.
  h->invoke(section, remote(), h->vars);
  EXPECT_TRUE(notes.empty());
  h->invoke(section, player, h->vars);
  EXPECT_EQ(notes, std::vector<std::string>{"in"});
  EXPECT_EQ(h->vars->get(rt::String("x")).toInt(), 4) << "the variables are shared";
  // Once the player has left the field, the same call that worked above is ignored and notes stays
  // at one entry.
  field->removeObject(player);
  h->invoke(section, player, h->vars);
  EXPECT_EQ(notes.size(), 1u) << "not in an area";
}

TEST_F(NPCEventHandlerInterpreterTest, RunEventAndCheckContinue) {
  auto h = handler("<s><action>note('after')</action></s>");
  // Binds "object" to the second argument at once but plays nothing yet. A checkContinue for the
  // remote player is ignored; the one for the local player plays the event's first child and then
  // the handler's own script, giving event, after.
  h->runEvent(elements("<e><first><action>note('event')</action></first><second/></e>"), rt::Dynamic(7));
  EXPECT_EQ(h->vars->get(rt::String("object")).toInt(), 7);
  h->checkContinue(remote());
  EXPECT_TRUE(notes.empty());
  h->checkContinue(player);
  EXPECT_EQ(notes, (std::vector<std::string>{"event", "after"}));
  EXPECT_EQ(completed, 1);
}

TEST_F(NPCEventHandlerInterpreterTest, KillEventsKillsEveryTrigger) {
  auto list = rt::make<rt::DynArray>();
  int killed = 0;
  for (int i = 0; i < 3; ++i) {
    auto trigger = rt::make<rt::Anon>();
    rt::Anon* raw = trigger.get();
    // Each trigger takes itself out of the list while killEvents is going through it. A plain
    // index walk over three entries would skip the second, because it moves to index 0 when the
    // first one leaves; the count of 3 rules that out. The function holds its trigger by raw
    // pointer, since a counted reference would make the trigger keep itself alive.
    trigger->set(rt::Atom("kill"), rt::Dynamic(rt::nativeFunction([list, raw, &killed](rt::Args) {
      ++killed;
      list->remove(rt::Dynamic(rt::Ref<rt::Object>(raw)));
      return rt::Dynamic();
    })));
    list->push(rt::Dynamic(trigger));
  }
  auto h = handler("<s/>");
  h->killEvents();  // none yet
  h->events = rt::Dynamic(list);
  h->killEvents();
  EXPECT_EQ(killed, 3);
  EXPECT_EQ(list->length(), 0);
}

TEST_F(NPCEventHandlerInterpreterTest, SleepToNightAndReservationStages) {
  struct Clock {
    double hour;
    double afterSleep;
    double afterNight;
  };
  // From 6 to 19, both included, sleep leaves the hour alone and toNight aims at 20. Outside that
  // span sleep aims at 6 and toNight changes nothing: 19.5 gives 6 and 19.5.
  for (const Clock c : {Clock{6.0, 6.0, 20}, Clock{19.0, 19.0, 20}, Clock{19.5, 6, 19.5}, Clock{5.9, 6, 5.9},
                        Clock{20, 6, 20}, Clock{3, 6, 3}}) {
    // Cleared before each of the two calls so that the target read afterwards belongs to that call
    // and not to an earlier clock change.
    app->tracks = nullptr;
    mining::Main::__setGameTime(c.hour);
    NPCEventHandler::sleep();
    EXPECT_NEAR(app->getTargetTime(), c.afterSleep, 1e-9) << c.hour;
    app->tracks = nullptr;
    mining::Main::__setGameTime(c.hour);
    NPCEventHandler::toNight();
    EXPECT_NEAR(app->getTargetTime(), c.afterNight, 1e-9) << c.hour;
  }
  EXPECT_EQ(NPCEventHandler::parseReserve(rt::String("cancel")), 3);
  EXPECT_EQ(NPCEventHandler::parseReserve(rt::String("finish")), 2);
  EXPECT_EQ(NPCEventHandler::parseReserve(rt::String("prepare")), 1);
  // The words are matched with their case, and anything else, a null string included, gives 0.
  EXPECT_EQ(NPCEventHandler::parseReserve(rt::String("Cancel")), 0);
  EXPECT_EQ(NPCEventHandler::parseReserve(rt::String()), 0);
}

TEST_F(NPCEventHandlerInterpreterTest, UpdateAreaFollowsThePlayer) {
  auto h = handler("<s/>");
  areatest::AreaFixture::defineArea(R"(<area id="mine"/>)");
  auto other = areatest::AreaFixture::makeArea("mine");
  // Moving the player does not inform the handler; its area and the script variable change only
  // when updateArea is called.
  field->removeObject(player);
  other->addObject(player);
  h->updateArea();
  EXPECT_EQ(h->area.get(), other.get());
  EXPECT_EQ(h->vars->get(rt::String("area")).object(), other.get());
  EXPECT_EQ(h->area_id.std(), "field") << "the look-ahead keeps its own";
}

}  // namespace
