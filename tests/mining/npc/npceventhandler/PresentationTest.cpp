// The presentation commands: scripted animations, the call box, the HUD
// clock, closing windows, the credits, dialogue, facing and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/SolidDrawableFactory.hpp"
#include "lerp/LerpSpriteFL.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/ClockRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/renderer/RecordedSound.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "mining/ui/Caller.hpp"
#include "mining/ui/Credits.hpp"
#include "mining/ui/PlayerGUI.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassBuilder.hpp"

namespace npctest {

// An animation player of a script element that records how it was made and
// whether it was removed.
class RecordingAnimation : public rt::Object {
 public:
  // Registered under a name of its own, so the handler can build it from the class name in its
  // static setting, with no change to the handler.
  RT_CLASS(RecordingAnimation)
  RecordingAnimation(const rt::Dynamic& path, const rt::Dynamic& element, const rt::Dynamic& target,
                     const rt::Dynamic& vars, bool modal)
      : path(path), element(element), target(target), vars(vars), modal(modal),
        sprite(rt::make<lerps::LerpSpriteFL>()) {}
  rt::Dynamic path, element, target, vars;
  bool modal = false;
  int32_t removed = 0;
  rt::Ref<lerps::LerpSpriteFL> sprite;
  void remove() { ++removed; }
  // Every instance built through the registered constructor, in order of creation. It stays null
  // until the first one, so a null list means that no animation was made.
  static rt::Ref<rt::DynArray> made;
};
rt::Ref<rt::DynArray> RecordingAnimation::made;

}  // namespace npctest

RT_REGISTER(npctest::RecordingAnimation, "test.npc.RecordingAnimation", rt::Object)
void npctest::RecordingAnimation::__reflect(rt::ClassBuilder<RecordingAnimation>& b) {
  using C = RecordingAnimation;
  b.ctorRaw([](rt::Args a) -> rt::Ref<rt::Object> {
     // The handler passes modal as argument 3 and the variables as argument 4, while the
     // constructor takes the variables first. The swapped indexes are intended; putting them in
     // numeric order would mix the two up.
     auto made = rt::make<C>(rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2), rt::arg(a, 4), rt::arg(a, 3).toBool());
     // Made on first use, because SetUp and TearDown both put the list back to null.
     if (!C::made) C::made = rt::make<rt::DynArray>();
     C::made->push(rt::Dynamic(made));
     return made;
   })
      .field("sprite", &C::sprite)
      .field("removed", &C::removed)
      .method("remove", &C::remove);
}

namespace {

using mining::npc::NPCEventHandler;

// Swaps the handler's animation class for the recording one for the length of each test. The class
// name and the list of instances are both static, so they have to be put back by hand.
class NPCEventHandlerPresentationTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    NPCEventHandler::animationClass = rt::String("test.npc.RecordingAnimation");
    npctest::RecordingAnimation::made = nullptr;
  }
  void TearDown() override {
    npctest::RecordingAnimation::made = nullptr;
    // The setting outlives the fixture. Without this line, later tests in the same process would
    // go on building recording animations.
    NPCEventHandler::animationClass = rt::String("com.tamsinvoll.mining.renderer.Animation");
    CommandFixtureB::TearDown();
  }
  // A keyframe sprite on the stage, in the variable `name`.
  rt::Ref<lerps::LerpSpriteFL> staged(const rt::Ref<rt::DynStringMap>& vars, const char* name) {
    // The sprite needs a parent, since the tests tell whether it was removed by looking at that
    // parent, and a variable, since commands find it by name.
    auto s = rt::make<lerps::LerpSpriteFL>();
    platform::Lib::current()->addChild(s);
    vars->set(rt::String(name), rt::Dynamic(s));
    return s;
  }
};

TEST_F(NPCEventHandlerPresentationTest, ClockStepsAWholeTurnInTheGivenRotations) {
  struct Case {
    const char* attrs;
    // The degrees the hand moves in one step: a whole turn shared out over the rotations, so 4
    // gives 360 / 4 = 90.
    double step;
  };
  // Without a count, or with one that is not above 0 (no number counts 0), the hand steps by 1.
  for (Case c : {Case{"rotations='4'", 90}, Case{"", 1}, Case{"rotations='0'", 1}, Case{"rotations='-3'", 1},
                 Case{"rotations='abc'", 1}}) {
    // Notes pile up over runs, so each case starts from an empty list and its single "on" must be
    // its own.
    notes.clear();
    run(std::string("<clock back='b.png' hand='h.png' top='t.png' ") + c.attrs + "/><action>note('on')</action>");
    // The HUD keeps the clock itself, or the holder it shows it in.
    rt::Ref<rt::Object> held = player->getGUI()->clock;
    // A holder is unwrapped to its first child. An empty holder gives null, which then fails the
    // assertion below instead of reading a child that is not there.
    if (auto holder = rt::as<platform::display::DisplayObjectContainer>(held))
      held = holder->get_numChildren() > 0 ? rt::Ref<rt::Object>(holder->getChildAt(0)) : nullptr;
    auto clock = rt::as<mining::renderer::ClockRenderer>(held);
    ASSERT_TRUE(clock) << c.attrs;
    EXPECT_EQ(clock->degrees, c.step) << c.attrs;
    EXPECT_EQ(clock->hand, rt::String("h.png"));
    EXPECT_EQ(notes, std::vector<std::string>{"on"});
  }
  // Removal needs none of the image attributes, and the HUD must drop its reference, not just hide
  // the clock.
  run("<clock remove='true'/>");
  EXPECT_FALSE(player->getGUI()->clock);
}

TEST_F(NPCEventHandlerPresentationTest, FacingMirrorsOnlyForRight) {
  auto r = rt::make<lerps::LerpSpriteFL>();
  // Only the vertical scale is set, yet the expected horizontal scales are 2 and -2. The command
  // therefore takes the size from the vertical scale and just the sign from the direction.
  r->set_scaleY(2);
  player->renderer = r;
  struct Case {
    const char* dir;
    double scaleX;
  };
  // The expected sign changes from each case to the next, so a command that did nothing would fail
  // on the scale left by the case before. The third direction is an expression that yields
  // "right"; "up" shows that any direction but right is left unmirrored.
  for (Case c : {Case{"right", -2}, Case{"left", 2}, Case{"'ri' + 'ght'", -2}, Case{"up", 2}}) {
    // The attribute is in double quotes because one of the directions is an expression with
    // single-quoted strings in it.
    run(std::string("<facing object='player' dir=\"") + c.dir + "\"/>");
    EXPECT_EQ(r->get_scaleX(), c.scaleX) << c.dir;
  }
  // A missing object ends the command through the catch-all; the script goes on.
  run("<facing object='nobody' dir='right'/><action>note('next')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerPresentationTest, HideRemovesAtOnceOrAfterAFade) {
  auto vars = scriptVars();
  auto now = staged(vars, "now");
  run("<hide id='now'/>", vars);
  // No frame has passed since the command ran, so without a frame count the sprite must leave its
  // parent within the run itself.
  EXPECT_FALSE(now->get_parent());

  auto later = staged(vars, "later");
  run("<hide id='later' frames='10'/><action>note('went on')</action>", vars);
  // The script does not wait for the fade: the note is there before the first frame is stepped.
  EXPECT_EQ(notes, std::vector<std::string>{"went on"});
  // One frame short of the ten asked for, the sprite must still be on the stage and not yet wholly
  // transparent.
  frame(9);
  EXPECT_TRUE(later->get_parent());
  EXPECT_GT(later->get_alpha(), 0);
  // This makes eleven frames in all, one more than the fade's length, so the check does not hang
  // on which frame takes the sprite away.
  frame(2);
  EXPECT_FALSE(later->get_parent());
  // A variable that holds no keyframe sprite does nothing.
  vars->set(rt::String("n"), rt::Dynamic(3));
  run("<hide id='n'/><action>note('still')</action>", vars);
  EXPECT_EQ(notes.back(), "still");
}

TEST_F(NPCEventHandlerPresentationTest, CallOpensTheBoxGoesOnAndEndsIt) {
  orvexfl::adv::sound::Sound::sound = rt::make<rt::StringMap<rt::String>>();
  // The sound is looked up by its id, so the id is given a file before the incoming call plays it.
  orvexfl::adv::sound::Sound::sound->set(rt::String("com_device_in"), rt::String("data/sounds/in.ogg"));
  // A fresh list, so that the count of one below covers this call alone.
  mining::renderer::SoundSink::recorded = rt::make<rt::DynArray>();
  // "mira" names no definition: no notice, the box shows at once.
  auto h = run(
      "<call id='box' npc='mira' incoming='true'><caller id='c' npc='a'/><caller id='c'/></call>"
      "<action>note('after open')</action><call id='box' end='true'/><action>note('after end')</action>");
  // The incoming call plays one sound, although the element holds two callers.
  ASSERT_EQ(mining::renderer::SoundSink::recorded->length(), 1);
  EXPECT_EQ(mining::renderer::SoundSink::recorded->get(0).as<mining::renderer::RecordedSound>()->id,
            rt::String("com_device_in"));
  // The box is kept in the script's variables under the call's id, which is how the later element
  // with end='true' finds it.
  auto box = h->vars->get(rt::String("box")).as<mining::ui::CallerBox>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->get_stage());
  EXPECT_TRUE(notes.empty()) << "the script waits while the box fades in";
  // Enough frames for the fade in. The script then runs the first note and the end element, and
  // stops again at the fade out, so the second note must still be missing.
  frame(16);
  EXPECT_EQ(notes, std::vector<std::string>{"after open"}) << "and then waits for it to fade out";
  frame(16);
  EXPECT_EQ(notes, (std::vector<std::string>{"after open", "after end"}));
  // After the fade out the box has left its parent, though the variable still refers to it, so its
  // callers can be looked at below.
  EXPECT_FALSE(box->get_parent());
  // Both callers are the box's portraits; the one kept under the id is the
  // second, the first is shown.
  auto kept = h->vars->get(rt::String("c")).as<mining::ui::Caller>();
  // Both caller elements use the id "c", so the second overwrites the first in the variables. That
  // makes the kept one the portrait that is not current and not visible.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->get_box().get(), box.get());
  EXPECT_NE(box->current.get(), kept.get());
  EXPECT_FALSE(kept->get_visible());
  // Ending what is no box does nothing and goes on.
  notes.clear();
  // No variable is called "none", so there is no fade to wait for and the note comes within the
  // run.
  run("<call id='none' end='true'/><action>note('next')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
}

TEST_F(NPCEventHandlerPresentationTest, DialogueWaitsUntilTheBoxCloses) {
  // Boxes with a frame, as the game's window skin gives them.
  mining::Main::window_factory = rt::make<orvexfl::SolidDrawableFactory>(0x333333);
  auto vars = scriptVars();
  vars->set(rt::String("who"), rt::Dynamic(rt::String("Mira")));
  // The expression gives ">>Hello Mira". The leading ">>" marks literal text and is stripped,
  // which leaves "Hello Mira" as the box's markup.
  run("<dialogue eval=\"'>>Hello ' + who\"/><action>note('closed')</action>", vars);
  EXPECT_TRUE(notes.empty());
  ASSERT_EQ(mining::ui::DialogueBox::open->length(), 1);
  auto box = mining::ui::DialogueBox::open->get(0);
  EXPECT_EQ(box->markup, rt::String("Hello Mira"));
  frame(11);  // a framed box slides in first (it ignores closing meanwhile)
  box->close();
  EXPECT_TRUE(notes.empty());  // the box slides out first
  frame(12);
  EXPECT_EQ(notes, std::vector<std::string>{"closed"});
  // The closed box must also leave the static list of open boxes, or the next dialogue would not
  // start from an empty one.
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 0);
  // The player dismisses a box with "select" or "cancel".
  notes.clear();
  run("<dialogue text='Bye'/><action>note('dismissed')</action>");
  // The slide in has to be over before a key is pressed, or the cancel below would be ignored and
  // the note would never come.
  frame(11);
  // A key that does not dismiss: the box stays open, so the script is still waiting.
  tap("up");
  EXPECT_TRUE(notes.empty());
  tap("cancel");
  frame(12);
  EXPECT_EQ(notes, std::vector<std::string>{"dismissed"});
  // Nothing to say opens nothing and goes on.
  run("<dialogue/><action>note('nothing')</action>");
  EXPECT_EQ(notes.back(), "nothing");
  // The factory is static, so it is cleared here to keep later tests from getting framed, sliding
  // boxes.
  mining::Main::window_factory = nullptr;
}

TEST_F(NPCEventHandlerPresentationTest, CloseWindowsWaitsOnlyWhenModal) {
  run("<closeWindows/><action>note('plain')</action><closeWindows modal='true'/><action>note('modal')</action>");
  // With no window open the closing ends at once, so the modal form goes on too.
  EXPECT_EQ(notes, (std::vector<std::string>{"plain", "modal"}));
}

TEST_F(NPCEventHandlerPresentationTest, CreditsRollAndTheScriptGoesOnWhenTheyEnd) {
  run("<credits/><action>note('after credits')</action>");
  EXPECT_TRUE(notes.empty());
  // The credits are fetched from display layer 3, as the command hands nothing back to the script.
  auto credits = lastOn<mining::ui::Credits>(3);
  ASSERT_TRUE(credits);
  // The end is signalled by hand instead of stepping through the whole roll. The handler's own
  // callback must then both take the credits off their parent and resume the script.
  credits->onEnd();
  EXPECT_EQ(notes, std::vector<std::string>{"after credits"});
  EXPECT_FALSE(credits->get_parent());
}

TEST_F(NPCEventHandlerPresentationTest, AddAnimationPlaysOnSpritesAndWaitsWhenModal) {
  auto vars = scriptVars();
  auto onto = staged(vars, "target");
  vars->set(rt::String("num"), rt::Dynamic(5));
  // One target is the number 5 and the other an expression that gives a string. Neither can carry
  // an animation, so both commands are skipped before anything is built.
  run("<addAnimation to='num'/><addAnimation to=\"'text'\"/><action>note('skipped')</action>", vars);
  EXPECT_FALSE(npctest::RecordingAnimation::made);
  EXPECT_EQ(notes, std::vector<std::string>{"skipped"});

  notes.clear();
  run("<addAnimation to='target' frames='3'/><action>note('plain')</action>", vars);
  ASSERT_TRUE(npctest::RecordingAnimation::made);
  auto first = npctest::RecordingAnimation::made->get(0).as<npctest::RecordingAnimation>();
  EXPECT_EQ(first->sprite->get_parent().get(), onto.get());
  EXPECT_FALSE(first->modal);
  // The next three checks cover the constructor arguments: the data path, the element itself with
  // its attributes still readable as text, and the sprite to play on.
  EXPECT_EQ(first->path.toString(), rt::String("data/"));
  EXPECT_EQ(first->element.as<rt::Xml>()->get(rt::String("frames")), rt::String("3"));
  EXPECT_EQ(first->target.as<lerps::LerpSpriteFL>().get(), onto.get());
  EXPECT_EQ(notes, std::vector<std::string>{"plain"});

  notes.clear();
  run("<addAnimation to='target' modal='true'/><action>note('modal done')</action>", vars);
  // Index 1, because the plain animation made above is still the first entry in the list.
  auto second = npctest::RecordingAnimation::made->get(1).as<npctest::RecordingAnimation>();
  EXPECT_TRUE(second->modal);
  // The modal form holds the script back while the animation's sprite is on the stage.
  EXPECT_TRUE(notes.empty());
  // The script goes on when the animation's sprite leaves the stage.
  onto->removeChild(second->sprite);
  // Taking the sprite away must also make the handler call the animation's remove, once and no
  // more.
  EXPECT_EQ(second->removed, 1);
  EXPECT_EQ(notes, std::vector<std::string>{"modal done"});
}

TEST_F(NPCEventHandlerPresentationTest, AddAnimationOnAStructurePlaysOnItsRenderer) {
  // Structure definitions are kept in a shared registry. It is emptied before and after, so that
  // this "hut" neither meets nor leaves behind a definition of the same id.
  mining::structure::StructureInfo::reset();
  objects_test::structureInfo(R"(<structure id="hut" width="32" height="16"/>)");
  auto hut = rt::as<mining::structure::Structure>(
      NPCEventHandler::_buildStructure(nullptr, field, rt::String("hut"), 1, 1));
  ASSERT_TRUE(hut);
  // The renderer is fetched before the command runs, so the check below shows that the animation
  // joined this very renderer and not a new one.
  auto r = hut->getRenderer();
  auto vars = scriptVars();
  vars->set(rt::String("hut"), rt::Dynamic(hut));
  run("<addAnimation to='hut'/>", vars);
  ASSERT_TRUE(npctest::RecordingAnimation::made);
  EXPECT_EQ(npctest::RecordingAnimation::made->get(0).as<npctest::RecordingAnimation>()->sprite->get_parent().get(),
            r.get());
  mining::structure::StructureInfo::reset();
}

TEST_F(NPCEventHandlerPresentationTest, AddAnimationWithoutItsClassGoesOn) {
  // A name that no class is registered under. TearDown puts the usual name back.
  NPCEventHandler::animationClass = rt::String("test.npc.NoSuchAnimation");
  auto vars = scriptVars();
  staged(vars, "target");
  // Modal on purpose: with no animation there is no sprite whose removal could resume the script,
  // so the handler has to go on by itself.
  run("<addAnimation to='target' modal='true'/><action>note('next')</action>", vars);
  EXPECT_EQ(notes, std::vector<std::string>{"next"});
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Event command \"addAnimation\" is not available yet"));
}

}  // namespace
