// How players deal with an NPC: the action prompt, stopping for a player,
// the script hooks, hovering, operating and the talk state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/Talking.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Function.hpp"

using mining::npc::NPC;

namespace npctest {
namespace {

// Adds two helpers to the NPC fixture: one turns whatever the action prompt returns into
// comparable text, the other gives both sides the sprites that the facing rule and the hover step
// work with.
class NPCTalkTest : public NpcFixture {
 protected:
  // The prompt's text, or "-" for none.
  static std::string prompt(const rt::Ref<NPC>& n, const rt::Ref<rt::Object>& who) {
    // The action can be null, a Mutable holding the text, or a plain value. The Mutable is
    // unwrapped first so that the cases can compare the text itself.
    rt::Dynamic v = n->getAction(who);
    if (v.isNull()) return "-";
    if (auto m = v.as<orvex::common::mutables::Mutable>()) return m->get().toString().std();
    return v.toString().std();
  }
  // Sprites for the player and the NPC, at their x positions.
  void sprites(const rt::Ref<NPC>& n, double playerScale) {
    // The x positions are copied once, at this call, so a test must place the player before
    // calling it. The sign of playerScale sets which way the player looks.
    player->renderer = rt::make<lerps::LerpSprite>();
    player->renderer->set_x(player->xPos);
    player->renderer->set_scaleX(playerScale);
    n->renderer = rt::make<lerps::LerpSprite>();
    n->renderer->set_x(n->xPos);
  }
};

// A negative scale looks towards larger x. With the player at 32 and the NPC at 64, d is -32 and
// scale -1 gives the prompt while 1 gives none; at 96 it is the other way round. At d = 0 either
// direction will do.
TEST_F(NPCTalkTest, APromptNeedsThePlayerToFaceTheNPC) {
  struct Case {
    int playerX;
    double scale;
    const char* expected;
  };
  // The NPC stands at 64; d = player x - 64.
  for (const Case& c : {Case{32, -1, "Talk"}, Case{32, 1, "-"}, Case{96, 1, "Talk"}, Case{96, -1, "-"},
                        Case{64, 1, "Talk"}, Case{64, -1, "Talk"}}) {
    SCOPED_TRACE(std::to_string(c.playerX) + " scale " + std::to_string(c.scale));
    auto n = npc(def("<npc id='smith' action='talk'/>"), 64, 48);
    player->setPosition(c.playerX, 48);
    sprites(n, c.scale);
    EXPECT_EQ(prompt(n, player), c.expected);
  }
  // Without sprites there is no facing rule.
  auto n = npc(def("<npc id='smith' action='talk'/>"), 64, 48);
  // The loop left a sprite on the player, so it is removed here; the new NPC never got one.
  player->renderer = nullptr;
  EXPECT_EQ(prompt(n, player), "Talk");
}

TEST_F(NPCTalkTest, TheTooltipElementChoosesThePromptAndFallsBackToTheAction) {
  struct Case {
    const char* xml;
    const char* expected;
  };
  // The tooltip's condition must yield true itself: '1' does not count and falls back to the
  // action, as does an id without a text. An empty tooltip or one with a child element gives no
  // prompt and no fallback. A text child is run as a script, so 'tr' + 'ade' gives the id trade,
  // and an action starting with >> is shown literally.
  const Case cases[] = {
      {"<npc id='a' action='talk'><tooltip id='trade'/></npc>", "Trade"},
      {"<npc id='b' action='talk'><tooltip section='shop' id='buy'/></npc>", "Buy"},
      {"<npc id='c' action='talk'><tooltip if='false' id='trade'/></npc>", "Talk"},
      {"<npc id='d' action='talk'><tooltip if='1' id='trade'/></npc>", "Talk"},
      {"<npc id='e' action='talk'><tooltip if='true' id='trade'/></npc>", "Trade"},
      {"<npc id='f' action='talk'><tooltip id='missing'/></npc>", "Talk"},
      {"<npc id='g' action='talk'><tooltip/></npc>", "-"},
      {"<npc id='h' action='talk'><tooltip>'tr' + 'ade'</tooltip></npc>", "Trade"},
      {"<npc id='i' action='talk'><tooltip><id>trade</id></tooltip></npc>", "-"},
      {"<npc id='j' action='>>Hello'/>", "Hello"},
      {"<npc id='k' action='trade'/>", "Trade"},
      {"<npc id='l' action='unknown'/>", "-"},
      {"<npc id='m'/>", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(prompt(npc(def(c.xml)), player), c.expected);
  }
}

TEST_F(NPCTalkTest, AFailingTooltipScriptIsReportedAndTheGameGoesOn) {
  // The report counts below are running totals over the log, so lines from earlier work have to go
  // first.
  areatest::logLines().clear();
  // The text child: its id is the text of null; reported the first time only.
  auto text = npc(def("<npc id='t' action='talk'><tooltip>nothing(</tooltip></npc>"));
  // The failed script still leaves a prompt, which the priority checks further down rely on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prompt(text, player), "Nothing");
  EXPECT_EQ(reportsOf("Script Error: "), 1);
  // The condition: reported once, counts as false.
  auto condDef = def("<npc id='u' action='talk'><tooltip if='broken(' id='trade'/></npc>");
  auto cond = npc(condDef);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prompt(cond, player), "Talk");
  // One report from the text child plus one from the condition makes two; the three calls added a
  // single report.
  EXPECT_EQ(reportsOf("Script Error: "), 2);
  // A second NPC of that definition asks the same condition: still one report.
  EXPECT_EQ(prompt(npc(condDef), player), "Talk");
  EXPECT_EQ(reportsOf("Script Error: "), 2) << "once per definition, not once per NPC";
  // No prompt, no priority.
  auto mute = npc(def("<npc id='v'/>"));
  EXPECT_FALSE(mute->hasPriority(player, true));
  EXPECT_TRUE(text->hasPriority(player, true)) << "the talk-quest option lets any prompt win";
  EXPECT_FALSE(text->hasPriority(player, false)) << "otherwise only a shown quest indicator";
  // The structurePriority attribute wins even with the talk-quest option off, where the tooltip
  // NPC above loses.
  EXPECT_TRUE(npc(def("<npc id='w' action='talk' structurePriority='true'/>"))->hasPriority(player, false));
}

// Without the attribute the NPC stops. With it, the script has to give true itself, so '1' refuses
// just like 'false'. A script that fails also refuses and is the one that logs a report.
TEST_F(NPCTalkTest, StoppingForAPlayerFollowsTheScript) {
  areatest::logLines().clear();
  EXPECT_TRUE(npc(def("<npc id='a'/>"))->stopForPlayer(player));
  EXPECT_TRUE(npc(def("<npc id='b' stopForPlayer='true'/>"))->stopForPlayer(player));
  EXPECT_FALSE(npc(def("<npc id='c' stopForPlayer='false'/>"))->stopForPlayer(player));
  EXPECT_FALSE(npc(def("<npc id='d' stopForPlayer='1'/>"))->stopForPlayer(player));
  EXPECT_FALSE(npc(def("<npc id='e' stopForPlayer='oops('/>"))->stopForPlayer(player));
  EXPECT_EQ(reportsOf("Script Error: "), 1);
}

TEST_F(NPCTalkTest, HooksRunForTheLocalPlayerOnlyAndFinishWithTheirCallback) {
  auto n = npc(def("<npc id='h'><greet><action>greeted = who</action></greet></npc>"));
  int done = 0;
  auto onDone = rt::nativeFunction([&](rt::Args) {
    ++done;
    return rt::Dynamic();
  });
  // After the callback come name and value pairs for the script: who is bound to "smith", which
  // the action then copies to greeted.
  n->runEvent(rt::String("greet"), player, onDone, rt::String("who"), rt::Dynamic(rt::String("smith")));
  EXPECT_EQ(n->vars->get(rt::String("greeted")).toString().std(), "smith");
  EXPECT_EQ(done, 1);
  auto stranger = remote();
  // Cleared so that a run of the script on behalf of the other player would leave a visible value.
  n->vars->set(rt::String("greeted"), rt::Dynamic());
  n->runEvent(rt::String("greet"), stranger, onDone);
  EXPECT_EQ(done, 2) << "another player's game runs it; here the callback runs at once";
  EXPECT_TRUE(n->vars->get(rt::String("greeted")).isNull());
  // An event the definition lacks, here even with a null player, still calls the callback, so a
  // caller waiting on it is not left hanging.
  n->runEvent(rt::String("missing"), nullptr, onDone);
  EXPECT_EQ(done, 3);
}

// The script copies the talk state into a variable while the event runs. That is how the test can
// see a state that is already gone again when onOperate returns.
TEST_F(NPCTalkTest, OperatingRunsTheOperateEventAndMarksTheNPCBusyOnlyInASession) {
  auto info = def("<npc id='o'><operate><action>during = this.talking.get()</action></operate></npc>");
  {
    // This NPC gets its own block and runs before the session exists, so it sees the single player
    // case.
    auto n = npc(info);
    n->onOperate(player);
    EXPECT_TRUE(n->vars->get(rt::String("during")).isNull()) << "single player: never busy";
    EXPECT_TRUE(n->talking->get().isNull());
  }
  // The session lasts until the end of the test, so everything below runs with this player as
  // host.
  FakeSessionScope session;
  session->host("me", rt::Dynamic(player));
  auto n = npc(info);
  std::vector<std::string> changes;
  auto f = rt::nativeFunction([&](rt::Args) {
    changes.push_back(n->talking->get().isNull() ? "free" : "busy");
    return rt::Dynamic();
  });
  n->talking->addEventListener(rt::Atom("updated"), f);
  n->onOperate(player);
  EXPECT_EQ(n->vars->get(rt::String("during")).as<mining::Player>().get(), player.get());
  // Exactly two changes: the NPC is taken before the event and released after it, with no repeated
  // update in between.
  EXPECT_EQ(changes, (std::vector<std::string>{"busy", "free"}));
  // Nothing to operate: nothing changes.
  auto quiet = npc(def("<npc id='q'/>"));
  quiet->onOperate(player);
  EXPECT_TRUE(quiet->talking->get().isNull());
}

TEST_F(NPCTalkTest, WhileBusyTheNPCIgnoresPlayersButStillHidesItsTooltip) {
  // Each hook sets its own variable, so a null afterwards proves that the hook did not run.
  auto n = npc(def("<npc id='b' action='talk'><over><action>overs = 1</action></over>"
                   "<exit><action>exits = 1</action></exit></npc>"));
  n->talking->set(rt::Dynamic(remote()));
  EXPECT_EQ(prompt(n, player), "-");
  n->onOver(player);
  n->onExit(player);
  EXPECT_TRUE(n->vars->get(rt::String("overs")).isNull());
  EXPECT_TRUE(n->vars->get(rt::String("exits")).isNull());
  // Setting null frees the NPC. The same two calls must then reach their hooks, which shows that
  // the busy state alone held them back.
  n->talking->set(rt::Dynamic());
  n->onOver(player);
  n->onExit(player);
  EXPECT_EQ(n->vars->get(rt::String("overs")).toInt(), 1);
  EXPECT_EQ(n->vars->get(rt::String("exits")).toInt(), 1);
}

TEST_F(NPCTalkTest, TheTalkStateFollowsOnePlayerAndEndsWhenItLeavesOrUnpauses) {
  auto n = npc(def("<npc id='t'/>"));
  auto ann = remote();
  auto bob = remote();
  int updates = 0;
  auto f = rt::nativeFunction([&](rt::Args) {
    ++updates;
    return rt::Dynamic();
  });
  n->talking->addEventListener(rt::Atom("updated"), f);
  n->talking->set(rt::Dynamic(ann));
  // Repeating the current player must not fire an update, otherwise listeners would see a change
  // that did not happen.
  n->talking->set(rt::Dynamic(ann));
  EXPECT_EQ(updates, 1) << "the same player twice: one change";
  n->talking->set(rt::Dynamic(rt::String("not a player")));
  EXPECT_TRUE(n->talking->get().isNull()) << "anything else counts as nobody";
  n->talking->set(rt::Dynamic(ann));
  // The talk passes straight from ann to bob without being cleared first. Ann's disconnect must
  // then have no effect, or a former partner could end bob's talk.
  n->talking->set(rt::Dynamic(bob));
  ann->dispatchEvent(rt::make<rt::Event>(rt::Atom("disconnect")));
  EXPECT_EQ(n->talking->get().as<mining::Player>().get(), bob.get()) << "the listeners moved to the new player";
  // Entering the pause keeps the talk; it is the change back to false that ends it.
  bob->paused->set(rt::Dynamic(true));
  EXPECT_EQ(n->talking->get().as<mining::Player>().get(), bob.get());
  bob->paused->set(rt::Dynamic(false));
  EXPECT_TRUE(n->talking->get().isNull()) << "out of its pause: the talk ends";
  // Ann is taken again after having been dropped, so this also checks that her listeners are
  // attached anew.
  n->talking->set(rt::Dynamic(ann));
  ann->dispatchEvent(rt::make<rt::Event>(rt::Atom("disconnect")));
  EXPECT_TRUE(n->talking->get().isNull());
}

TEST_F(NPCTalkTest, HoveringStepsTowardsThePlayerAtMostOncePer30Frames) {
  // The NPC starts at 80 and the player stands at 32 looking towards larger x, so the player faces
  // the NPC and the prompt is available.
  auto n = npc(def("<npc id='h' action='talk'/>"), 80, 48);
  player->setPosition(32, 48);
  sprites(n, -1);
  // onEnter has to come before onOver here, as the following checks start from a shown tooltip and
  // an NPC already turned to the player.
  n->onEnter(player);  // the tooltip shows
  ASSERT_TRUE(n->tooltip);
  EXPECT_DOUBLE_EQ(n->renderer->get_scaleX(), 1) << "it faces the player";
  n->onOver(player);
  // A step starts a countdown of 30 frames. While it is above zero, further hovering leaves the
  // NPC where it is, which the second onOver checks.
  EXPECT_DOUBLE_EQ(n->moveTalkFrames, 30);
  const int32_t stepped = n->xPos;
  EXPECT_NE(stepped, 80);
  n->onOver(player);
  EXPECT_EQ(n->xPos, stepped);
  // Each area tick takes its 1.0 off the countdown, so 30 of them use it up.
  for (int i = 0; i < 30; ++i)
    field->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(mining::world::Area::TICK), 1.0));
  EXPECT_LE(n->moveTalkFrames, 0);
  // In the middle of a step (a position track runs) the NPC does not step.
  n->renderer->lerp(rt::make<lerps::PositionKeyframe>(100, 48), 10);
  n->onOver(player);
  EXPECT_LE(n->moveTalkFrames, 0);
  EXPECT_EQ(n->xPos, stepped);
}

}  // namespace
}  // namespace npctest
