// The scene, show, shake, wait, sound and window commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/State.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/effects/Show.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "mining/ui/Options.hpp"
#include "mining/ui/QuestLog.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/ui/Tooltip.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/Wait.hpp"
#include "platform/Lib.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::effects::Scene;
using mining::npc::NPCEventHandler;

// Each test runs a script through the fixture's run and compares `notes`, where the script's
// note() calls land, to see which commands ran and which are still held back. Time passes only
// through frame(), so a command that waits leaves the notes short until enough frames, a close or
// a removal let the script go on. The helpers find what a command put on screen: shows on layer 3,
// and waits by a search through the layers.
class NPCEventHandlerScenesTest : public npctest::CommandFixtureB {
 protected:
  // A scene whose shows wait `frames` frames and end.
  rt::Ref<Scene> defineScene(const char* id, int frames = 2) {
    // Both shows get the same wait, so a test can name either one and count the same frames.
    const std::string wait = "<wait frames='" + std::to_string(frames) + "'/>";
    Scene::loadScene(areatest::xml("<scene id='" + std::string(id) + "'><show id='hello'>" + wait +
                                   "</show><show id='a'>" + wait + "</show></scene>"),
                     rt::String(""));
    // The scene is looked up again by id, the way a command has to find it, so the tests can
    // compare this very object with the one a show holds.
    return Scene::_get(rt::String(id));
  }
  // The show playing on layer 3, if any.
  static rt::Ref<mining::effects::Show> playing() {
    auto top = layer(3);
    // A missing layer ends the loop at once and gives null, the same answer as a layer without a
    // show.
    for (int32_t i = 0; top && i < top->get_numChildren(); ++i)
      if (auto s = rt::as<mining::effects::Show>(top->getChildAt(i))) return s;
    return nullptr;
  }
  rt::Ref<lerps::LerpSpriteFL> staged(const rt::Ref<rt::DynStringMap>& vars, const char* name) {
    auto s = rt::make<lerps::LerpSpriteFL>();
    // The place is not the origin, so a shake that left the sprite at 0, 0 would be noticed.
    s->set_x(5);
    s->set_y(7);
    platform::Lib::current()->addChild(s);
    // The variable name is what the object attribute of a shake refers to.
    vars->set(rt::String(name), rt::Dynamic(s));
    return s;
  }
  // The open transition of the wait, if any, on the transition layer.
  static rt::Ref<orvexfl::transition::Wait> openWait() {
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    for (int32_t l = 0; box && l < box->get_numChildren(); ++l) {
      // A child that is no container casts to null, and the inner loop then skips it.
      auto layer = rt::as<platform::display::DisplayObjectContainer>(box->getChildAt(l));
      for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
        if (auto w = rt::as<orvexfl::transition::Wait>(layer->getChildAt(i))) return w;
    }
    return nullptr;
  }
};

TEST_F(NPCEventHandlerScenesTest, AnUnknownSceneIsTracedAndRunsNothing) {
  run("<scene id='nowhere'><action>note('child')</action></scene><action>note('next')</action>");
  // The unknown scene's own children are dropped with it, but the command after it still runs.
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
  EXPECT_TRUE(areatest::AreaFixture::logged("No Scene found: nowhere"));
}

TEST_F(NPCEventHandlerScenesTest, SceneRunsItsChildrenShowsAndWaitsForItsEnd) {
  auto scene = defineScene("intro");
  std::vector<rt::Dynamic> shown;
  // The listener collects the data of each SHOW event on the player's state. It writes to `shown`
  // by reference, so that vector is declared first and outlives the subscription.
  rt::Subscription sub(player->state, rt::Atom(Scene::SHOW), rt::nativeFunction([&](rt::Args a) {
                         shown.push_back(rt::arg(a, 0).as<orvexfl::events::ObjectEvent>()->data);
                         return rt::Dynamic();
                       }));
  run("<scene id='intro' show='hello' seconds='2' showToAll='true'><action>note('child')</action></scene>"
      "<action>note('after scene')</action>");
  // The child action runs while the show is still playing; the action after the scene is held
  // back.
  EXPECT_EQ(notes, std::vector<std::string>{"child"});
  rt::Ref<mining::effects::Show> show = playing();
  ASSERT_TRUE(show);
  EXPECT_EQ(show->id, rt::String("hello"));
  EXPECT_EQ(show->scene.get(), scene.get());
  EXPECT_EQ(show->fade, 0);  // no "dissolve": no dissolve length
  ASSERT_EQ(shown.size(), 1u);
  auto pair = shown[0].as<orvex::common::Pair>();
  ASSERT_TRUE(pair);
  // The event carries the scene and the show's name as a pair.
  EXPECT_EQ(pair->first.as<Scene>().get(), scene.get());
  EXPECT_EQ(pair->second.toString(), rt::String("hello"));
  // Three frames are one more than the two-frame wait inside the show.
  frame(3);  // the show's wait ends, the show is taken away and the script goes on
  EXPECT_FALSE(playing());
  EXPECT_EQ(notes, (std::vector<std::string>{"child", "after scene"}));

  run("<scene id='intro' show='hello' dissolve='true' seconds='1'/>");
  ASSERT_TRUE(playing());
  // One second of dissolve is 60 frames. Above, seconds='2' had no effect on the fade because
  // "dissolve" was not given.
  EXPECT_EQ(playing()->fade, 60);
  // Without showToAll no event is sent, so the count stays at the one from the first run.
  EXPECT_EQ(shown.size(), 1u);
  // 200 frames leave ample room for the 60-frame dissolve and the two-frame wait.
  frame(200);
  EXPECT_FALSE(playing());
  // A dissolve length that is no number is no length.
  run("<scene id='intro' show='hello' dissolve='true' frames='x'/>");
  ASSERT_TRUE(playing());
  EXPECT_EQ(playing()->fade, 0);
  frame(3);
  // A show the scene does not define ends the command at once.
  run("<scene id='intro' show='nothing'/><action>note('no show')</action>");
  EXPECT_FALSE(playing());
  EXPECT_EQ(notes.back(), "no show");
}

TEST_F(NPCEventHandlerScenesTest, ShowPutsACardOnTopAndWaitsWhenModal) {
  // Without "modal" the show does not hold the script, so the note is there before a single frame
  // has passed.
  auto h = run("<show id='card' tooltip='plain' text='>>Chapter one' scale='2'/><action>note('went on')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  auto card = h->vars->get(rt::String("card")).as<orvexfl::ui::Tooltip>();
  ASSERT_TRUE(card);
  // The variable and the top of layer 3 must be the same object, not two equal cards.
  EXPECT_EQ(card.get(), lastOn<orvexfl::ui::Tooltip>(3).get());
  EXPECT_EQ(card->get_scaleX(), 2);
  EXPECT_EQ(card->get_scaleY(), 2);

  // A scale that is no number falls back to 1 instead of hiding or distorting the card.
  h = run("<show id='odd' tooltip='plain' text='>>t' scale='big'/>");
  EXPECT_EQ(h->vars->get(rt::String("odd")).as<orvexfl::ui::Tooltip>()->get_scaleX(), 1);

  // Faded in over a second.
  h = run("<show id='fade' tooltip='plain' text='>>t' seconds='1'/>");
  auto fading = h->vars->get(rt::String("fade")).as<orvexfl::ui::Tooltip>();
  EXPECT_EQ(fading->get_alpha(), 0);
  // Half of the 60 frames should give an alpha near 0.5; the wide bounds leave room for a frame
  // more or less.
  frame(30);
  EXPECT_GT(fading->get_alpha(), 0.3);
  EXPECT_LT(fading->get_alpha(), 0.7);
  // This makes 61 frames in all, one past the end of the fade.
  frame(31);
  EXPECT_EQ(fading->get_alpha(), 1);

  notes.clear();
  h = run("<show id='m' tooltip='plain' text='>>t' modal='true'/><action>note('dismissed')</action>");
  auto modal = h->vars->get(rt::String("m")).as<orvexfl::ui::Tooltip>();
  EXPECT_TRUE(notes.empty());
  // Taking the card off the screen is what ends a modal show. The script resumes inside this call,
  // since no frame runs before the next check.
  orvexfl::OrvexFL::remove(modal);
  EXPECT_EQ(notes, std::vector<std::string>{"dismissed"});
  EXPECT_FALSE(modal->get_parent());
  // An element that makes no card shows nothing and goes on.
  run("<show/><action>note('none')</action>");
  EXPECT_EQ(notes.back(), "none");
}

TEST_F(NPCEventHandlerScenesTest, ShakeRestoresThePositionAndWaitsUnlessModalIsFalse) {
  auto vars = scriptVars();
  auto s = staged(vars, "s");
  // Only dx is given, yet both coordinates are checked afterwards, so y must come back to 7 as
  // well.
  run("<shake object='s' dx='3' count='4' frames='6' modal='false'/><action>note('at once')</action>", vars);
  EXPECT_EQ(notes, std::vector<std::string>{"at once"});
  // Together these calls make 7 frames, one more than the shake's 6.
  frame(3);
  frame(4);
  EXPECT_EQ(s->get_x(), 5);
  EXPECT_EQ(s->get_y(), 7);

  notes.clear();
  // With no "modal" attribute a shake holds the script, the reverse of show, which waits only when
  // told to.
  run("<shake object='s' count='2' frames='4'/><action>note('after shake')</action>", vars);
  EXPECT_TRUE(notes.empty());
  frame(6);
  EXPECT_EQ(notes, std::vector<std::string>{"after shake"});
  EXPECT_EQ(s->get_x(), 5);
  EXPECT_EQ(s->get_y(), 7);

  // Nothing to shake: no wait.
  notes.clear();
  // Neither the object nor the layer names anything here, and the script must not hang on a shake
  // that never starts.
  run("<shake object='nothing' layer='none'/><action>note('nothing')</action>", vars);
  EXPECT_EQ(notes, std::vector<std::string>{"nothing"});
}

TEST_F(NPCEventHandlerScenesTest, WaitCountsFramesOrWaitsForThePlayer) {
  run("<wait frames='5'><onBegin><action>note('begun')</action></onBegin></wait><action>note('waited')</action>");
  // The onBegin children run as soon as the wait starts, before the first frame.
  EXPECT_EQ(notes, std::vector<std::string>{"begun"});
  // Four of the five frames leave the wait open; the two below carry it past the end.
  frame(4);
  EXPECT_EQ(notes.size(), 1u);
  frame(2);
  EXPECT_EQ(notes, (std::vector<std::string>{"begun", "waited"}));

  // No duration: only the player ends it.
  notes.clear();
  run("<wait/><action>note('confirmed')</action>");
  // Thirty frames without a note show that no default duration runs out in the meantime.
  frame(30);
  EXPECT_TRUE(notes.empty());
  auto w = openWait();
  ASSERT_TRUE(w);
  // Ends the open wait directly, and the script goes on within the call.
  w->onEmptySelect();
  EXPECT_EQ(notes, std::vector<std::string>{"confirmed"});

  // A negative duration neither waits nor begins.
  notes.clear();
  run("<wait frames='-2'><onBegin><action>note('begun')</action></onBegin></wait><action>note('no wait')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"no wait"});
}

TEST_F(NPCEventHandlerScenesTest, AWaitThatIsNotModalResumesOnlyForTheSameLocalPlayer) {
  run("<wait frames='2' modal='false'/><action>note('resumed')</action>");
  frame(4);
  EXPECT_EQ(notes, std::vector<std::string>{"resumed"});
  notes.clear();
  run("<wait frames='2' modal='false'/><action>note('resumed')</action>");
  // The local player changes while the wait is running. The frames pass as before, but the rest of
  // the script is dropped.
  app->player = remote();
  frame(4);
  EXPECT_TRUE(notes.empty());
}

TEST_F(NPCEventHandlerScenesTest, SoundPlaysARegisteredNameOnly) {
  // Replaces the whole table of names, so "chime" is the only sound known here.
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  orvexfl::adv::sound::Sound::sound->set(rt::String("chime"), rt::String("data/sounds/chime.ogg"));
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  auto vars = scriptVars();
  vars->set(rt::String("which"), rt::Dynamic(rt::String("chime")));
  // Of the four sound commands, the first has no id and the second an unknown one, so neither is
  // recorded. The last takes its name from the variable, which makes two plays of "chime".
  run("<sound/><sound id='unknown'/><sound id='chime'/><sound eval='which'/><action>note('next')</action>", vars);
  auto rec = mining::renderer::SoundSink::recorded;
  ASSERT_EQ(rec->length(), 2);
  for (int i = 0; i < 2; ++i) {
    auto r = rec->get(i).as<mining::renderer::RecordedSound>();
    EXPECT_EQ(r->id, rt::String("chime"));
    EXPECT_FALSE(r->loop);
  }
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerScenesTest, WindowWaitsUntilItCloses) {
  run("<window type='quests'/><action>note('closed')</action>");
  EXPECT_TRUE(notes.empty());
  auto log = lastOn<mining::ui::QuestLog>(2);
  ASSERT_TRUE(log);
  model_test::settle(log);  // the log slides in and out
  log->close();
  // Closing only starts the slide out; the script goes on once the window has settled.
  model_test::settle(log);
  EXPECT_EQ(notes, std::vector<std::string>{"closed"});
  // The player's "cancel" closes one too.
  run("<window type='options'/><action>note('cancelled')</action>");
  auto menu = lastOn<mining::ui::Options>(2);
  ASSERT_TRUE(menu);
  model_test::settle(menu);
  // Still only "closed" from the first half, so the options window is holding the script.
  EXPECT_EQ(notes.size(), 1u);
  menu->onCancel();
  model_test::settle(menu);
  EXPECT_EQ(notes, (std::vector<std::string>{"closed", "cancelled"}));
  EXPECT_FALSE(lastOn<mining::ui::Options>(2));
}

TEST_F(NPCEventHandlerScenesTest, WaitingCommandsLeaveNothingAliveOnceDone) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  defineScene("cut");
  auto once = [this] {
    // Each waiting command opens only after the one before it has ended, so the steps below must
    // follow the order of this script.
    run("<scene id='cut' show='a'/><window type='quests'/><menu><choice id='a'/><choice id='b'/></menu><show id='c' tooltip='plain' text='>>t' modal='true'/>"
        "<wait frames='1'/><invokeLater><set id='x' value='1'/></invokeLater><action>note('done')</action>");
    // Ends the two-frame show of the scene, which lets the quest window open.
    frame(3);
    auto log = lastOn<mining::ui::QuestLog>(2);
    model_test::settle(log);
    log->close();
    model_test::settle(log);
    auto menu = mining::ui::Choice::open->get(0);
    model_test::settle(menu);
    menu->choose(0);
    model_test::settle(menu);
    // Removing the modal card starts the one-frame wait, which the next frames finish.
    orvexfl::OrvexFL::remove(lastOn<orvexfl::ui::Tooltip>(3));
    frame(3);
  };
  // The first round makes the caches and names that later rounds reuse.
  testsupport::expectNoLiveGrowth(once);
  // Each round adds one "done", so four notes mean that the round ran four times and reached its
  // last command each time.
  EXPECT_EQ(notes.size(), 4u);
}

}  // namespace
