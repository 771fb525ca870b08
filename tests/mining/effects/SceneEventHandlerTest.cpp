// The commands of a show's script: layers, containers and texts on the
// show, removing them, showing and hiding at once, portraits' animations,
// "play" waiting without touching its element, the windows' layer and
// undarkened dialogue, shared choices, paused events and a show that left.
#include "mining/effects/SceneEventHandler.hpp"

#include <gtest/gtest.h>

#include "mining/effects/SceneFixture.hpp"
#include "mining/effects/TalkLayer.hpp"
#include "mining/network/NetworkChoice.hpp"
#include "mining/network/Server.hpp"
#include "mining/ui/Choice.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "orvexfl/FormattedTextBase.hpp"
#include "orvexfl/XmlPath.hpp"

using mining::effects::SceneEventHandler;
using mining::effects::Show;
using mining::effects::TalkLayer;

namespace {

// Each test hands script elements to play(), which runs a new handler over them, and then looks at
// the children of `show`, at `vars` and at `notes`. Calls of play() within one test share the
// show, its scene and the variables, so a later script can find by id what an earlier one made. A
// command that waits goes on only while the test runs frames.
class SceneEventHandlerTest : public scenetest::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    scene = define("intro", "<tile id='face'/><animation id='wave' count='2' length='1'/>");
    // The show is built and placed by hand, so the only script on it is the one a test passes to
    // play().
    show = rt::make<Show>();
    show->scene = scene;
    mining::Main::getContainer()->addDisplay(show, 3);
    vars = scriptVars();
  }
  void TearDown() override {
    // Both are statics that outlive a test; left set, they would carry a hosted game and its
    // choices into the next one.
    mining::network::Server::instance = nullptr;
    mining::network::NetworkChoice::created = nullptr;
    orvexfl::OrvexFL::remove(show);
    show = nullptr;
    scene = nullptr;
    vars = nullptr;
    SceneFixture::TearDown();
  }
  // Runs the elements as the show's script; the completion notes "ended".
  rt::Ref<SceneEventHandler> play(const std::string& inner, bool showToAll = false,
                                  const rt::Ref<rt::Object>& who = nullptr) {
    // Kept in a member so that a test can look at the same tree again after the handler has run
    // over it.
    element = areatest::xml("<show id='s'>" + inner + "</show>");
    auto h = rt::make<SceneEventHandler>(rt::make<orvexfl::XmlPath>(element, rt::String("data/core/")),
                                         who ? who : rt::Ref<rt::Object>(player), show, showToAll, endNote(),
                                         vars);
    // This returns as soon as a command waits, so the script may be unfinished here and "ended"
    // may be noted only in a later frame.
    mining::npc::NPCEventHandler::runAll(h);
    return h;
  }
  rt::Ref<rt::Function> endNote() {
    return rt::nativeFunction([this](rt::Args) {
      notes.push_back("ended");
      return rt::Dynamic();
    });
  }
  // Null if nothing is stored under the name, which is how the tests tell that a command has not
  // run.
  rt::Ref<platform::display::DisplayObject> var(const char* name) {
    return vars->get(rt::String(name)).as<platform::display::DisplayObject>();
  }
  rt::Ref<mining::effects::Scene> scene;
  rt::Ref<Show> show;
  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::Xml> element;
};

TEST_F(SceneEventHandlerTest, LayersAreStoredByNameElseIdAndPlacedOnTheShow) {
  // The third layer has neither name nor id but still goes on the show. The last names a tile that
  // does not exist: it adds nothing, and the script still reaches its end.
  play("<layer id='a' name='first' color='ff0000' width='2' height='2'/>"
       "<layer id='b' color='00ff00' width='2' height='2'/>"
       "<layer color='0000ff' width='2' height='2'/>"
       "<layer id='under' color='ffffff' width='2' height='2' index='0'/>"
       "<layer tile='absent'/>");
  EXPECT_TRUE(var("first"));
  EXPECT_FALSE(vars->exists(rt::String("a")));
  ASSERT_TRUE(var("b"));
  // Bottom to top: "under", "first", "b" and the nameless one, which is why "b" is at 2 below.
  ASSERT_EQ(show->get_numChildren(), 4);
  EXPECT_EQ(show->getChildAt(0).get(), var("under").get());  // index 0: below every other
  EXPECT_EQ(show->getChildAt(2).get(), var("b").get());
  EXPECT_EQ(notes, std::vector<std::string>{"ended"});
  // A cached layer left hidden comes back opaque and moves rather than doubling.
  var("b")->set_alpha(0);
  // This element has no colour, size or tile to build a layer from, so the id alone must lead to
  // the cached one.
  play("<layer id='b'/>");
  EXPECT_EQ(show->get_numChildren(), 4);
  EXPECT_EQ(show->getChildAt(3).get(), var("b").get());
  EXPECT_DOUBLE_EQ(var("b")->get_alpha(), 1);
}

TEST_F(SceneEventHandlerTest, ContainersTextsAndRemoving) {
  play("<container name='box'/><text id='caption' text='>>Hello' x='3'/><container/>");
  ASSERT_TRUE(var("box"));
  auto caption = rt::as<orvexfl::FormattedTextBase>(var("caption"));
  ASSERT_TRUE(caption);
  EXPECT_DOUBLE_EQ(caption->get_x(), 3);
  EXPECT_EQ(show->get_numChildren(), 3);
  // Three removals but one hit: the unknown id and the missing id are passed over, so 3 children
  // become 2.
  play("<removeLayer id='caption'/><removeLayer id='nothing'/><removeLayer/>");
  EXPECT_FALSE(caption->get_parent());
  EXPECT_EQ(show->get_numChildren(), 2);
  // This also takes the nameless container, which no id could reach.
  play("<removeAll/>");
  EXPECT_EQ(show->get_numChildren(), 0);
}

TEST_F(SceneEventHandlerTest, ShowAndHideAreImmediateForNamedLayersElseTheGamesCommands) {
  play("<layer id='a' color='ff0000' width='2' height='2'/><hide id='a'/>");
  EXPECT_DOUBLE_EQ(var("a")->get_alpha(), 0);
  play("<show id='a'/>");
  EXPECT_DOUBLE_EQ(var("a")->get_alpha(), 1);
  // With a length it is the game's timed hide: the layer fades out and goes.
  play("<hide id='a' frames='4'/>");
  // The fade advances with the frames, so nothing has changed when play() returns.
  EXPECT_DOUBLE_EQ(var("a")->get_alpha(), 1);
  frame(6);
  EXPECT_DOUBLE_EQ(var("a")->get_alpha(), 0);
  // The variable still holds the layer after it has left the show, so its alpha and parent can be
  // read.
  EXPECT_FALSE(var("a")->get_parent());
}

TEST_F(SceneEventHandlerTest, AnimateChangesAPortraitsAnimationsAndShowsTheNewIdle) {
  play("<layer id='ann' tile='face' animation='idle' talk='talk'/><animate id='ann' idle='nod' talk='wave'/>"
       "<animate id='nothing' idle='x'/>");
  auto ann = vars->get(rt::String("ann")).as<TalkLayer>();
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->_idle, rt::String("nod"));
  // The name is kept as written, although the scene has its own "wave"; a layer built with that
  // name gets "scene.intro.wave" instead.
  EXPECT_EQ(ann->_talk, rt::String("wave"));
  EXPECT_EQ(ann->animation, rt::String("nod"));
  EXPECT_TRUE(ann->loop);
  // The talk animation was only stored so far; speaking is what switches to it.
  ann->beginSpeak();
  EXPECT_EQ(ann->animation, rt::String("wave"));
}

TEST_F(SceneEventHandlerTest, PlayWaitsForTheAnimationAndLeavesItsElementAlone) {
  play("<layer id='ann' tile='face' animation='idle'/><play object='ann' animation='wave'/>"
       "<layer id='late' color='ff0000' width='1' height='1'/>");
  // The layer after "play" serves as a marker: it exists only once the script has moved on.
  EXPECT_FALSE(var("late"));  // waiting for the animation
  rt::Ref<rt::Xml> playElement = element->wrap(element->node().child("play"));
  ASSERT_TRUE(playElement);
  // An attribute written here to make the command wait would stay in the script for its next run.
  EXPECT_FALSE(playElement->exists(rt::String("modal")));
  frame(20);
  EXPECT_TRUE(var("late"));
  EXPECT_EQ(notes, std::vector<std::string>{"ended"});
}

TEST_F(SceneEventHandlerTest, WindowsGoAboveTheShowAndDialoguesDoNotDarkenIt) {
  auto h = play("<dialogue text='Hello there'/>");
  // The same layer that SetUp put the show on.
  EXPECT_EQ(h->getWindowLayer(), 3);
  ASSERT_TRUE(mining::ui::DialogueBox::open && mining::ui::DialogueBox::open->length() == 1);
  EXPECT_FALSE(mining::ui::DialogueBox::open->get(0)->darken);
  // The commands act for this machine's own player, whoever the show is for.
  auto other = remote();
  EXPECT_EQ(play("", false, other)->player.get(), player.get());
}

TEST_F(SceneEventHandlerTest, ChoicesAreSharedOnlyInASharedShowOfAMultiplayerGame) {
  // The list in which shared choices are recorded; its length tells whether a menu became a shared
  // or a local choice.
  mining::network::NetworkChoice::created = rt::make<rt::Array<rt::Ref<mining::network::NetworkChoice>>>();
  const std::string menu = "<menu><choice id='a'/><choice id='b'/></menu>";
  // Asking for a shared show is not enough: without host() there is nobody to share with.
  play(menu, true);  // single player: a local choice
  EXPECT_EQ(mining::network::NetworkChoice::created->length(), 0);
  host();
  play(menu, false);  // not shared: a local choice
  EXPECT_EQ(mining::network::NetworkChoice::created->length(), 0);
  play(menu, true);
  ASSERT_EQ(mining::network::NetworkChoice::created->length(), 1);
  rt::Ref<mining::network::NetworkChoice> shared = mining::network::NetworkChoice::created->get(0);
  EXPECT_TRUE(rt::as<mining::ui::Choice>(shared));
  // Named by the show's scene and the show.
  EXPECT_EQ(shared->scene.std(), "intro");
  EXPECT_EQ(shared->show, show->id);
  EXPECT_TRUE(shared->get_handler());
}

TEST_F(SceneEventHandlerTest, PausedEventsRunAtOnceForTheLocalPlayerOnly) {
  // No frame runs in this test, so the script stays in its wait and what appears comes from
  // invoke() alone.
  auto h = play("<wait frames='5'/>");
  auto section = rt::make<orvexfl::XmlPath>(
      areatest::xml("<event paused='true'><layer id='from_event' color='ff0000' width='1' height='1'/></event>"),
      rt::String("data/core/"));
  h->invoke(section, remote(), vars);
  EXPECT_FALSE(var("from_event"));
  h->invoke(section, player, vars);
  EXPECT_TRUE(var("from_event"));
  EXPECT_EQ(var("from_event")->get_parent().get(), show.get());
  // Not while the show is off the stage.
  vars->remove(rt::String("from_event"));
  orvexfl::OrvexFL::remove(show);
  // The variable was removed first; otherwise the layer from the call before would still be found
  // and hide the result.
  h->invoke(section, player, vars);
  EXPECT_FALSE(var("from_event"));
}

TEST_F(SceneEventHandlerTest, ATeleportLeavesTheShowOnTopAndTheWorldHidden) {
  play("<teleport area='field' x='3' y='0'/>");
  frame(120);
  ASSERT_TRUE(show->get_parent());
  EXPECT_EQ(show->get_parent().get(), layer(3).get());
  // The last child is drawn above the others, so the show still covers whatever the teleport put
  // on its layer.
  EXPECT_EQ(layer(3)->getChildAt(layer(3)->get_numChildren() - 1).get(), show.get());
  EXPECT_FALSE(worldVisible());
}

TEST_F(SceneEventHandlerTest, AShowOffTheStageEndsItsScriptWithoutTheCompletion) {
  play("<wait frames='2'/><layer id='late' color='ff0000' width='1' height='1'/>");
  orvexfl::OrvexFL::remove(show);
  // Five frames outlast the wait of two, so the script would have gone on by now if the show were
  // still there.
  frame(5);
  EXPECT_FALSE(var("late"));
  EXPECT_TRUE(notes.empty());
}

}  // namespace
