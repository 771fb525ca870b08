// Windows described in XML: the background, its place and the ways it
// closes; every element kind with its attribute rules; buttons with their
// scripts and rebuilt content; lists with XML rows, their item handler and
// "init" script; description errors; and what a closed window leaves alive.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "mining/ui/XMLItemHandler.hpp"
#include "mining/ui/XmlItemIcon.hpp"
#include "mining/ui/XmlListItemRenderer.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/ui/XmlWindowButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Reflect.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::ui::XmlWindow;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;

// The map vars is handed to the window itself, so tests can feed values to a description and
// afterwards read what its commands wrote. Tests change it before open() for attributes and after
// it for content that is rebuilt.
class XmlWindowTest : public recipe_rows::RecipeRowsFixture {
 protected:
  void SetUp() override {
    RecipeRowsFixture::SetUp();
    // The opening script's kind of map: the standard variables and "note".
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
  }
  // The map is released before the base class tears down, because it may still hold sprites and
  // other objects a test stored in it.
  void TearDown() override {
    vars = nullptr;
    RecipeRowsFixture::TearDown();
  }
  // The window is built but not put on display; tests that need a parent call addDisplay
  // themselves. The params object carries mood, which scripts reach as window.params.mood.
  rt::Ref<XmlWindow> open(const std::string& xml, bool animate = true) {
    auto params = rt::make<rt::Anon>();
    params->set(rt::Atom("mood"), rt::Dynamic(rt::String("calm")));
    return rt::create<XmlWindow>(rt::Ref<rt::Object>(mining::Main::getContainer()), mining::Main::window_factory,
                                 rt::Ref<orvexfl::IXml>(model_test::view(xml)), rt::Dynamic(params), vars, true, true,
                                 animate);
  }
  // The window's own children after its background, the pane last.
  static std::vector<rt::Ref<DisplayObject>> elements(const rt::Ref<XmlWindow>& w) {
    // Skips index 0 and the last index. A window of 5 children yields indexes 1 to 3, and one with
    // just a background and a pane yields an empty vector, since 1 + 1 < 2 is false.
    std::vector<rt::Ref<DisplayObject>> out;
    for (int32_t i = 1; i + 1 < w->get_numChildren(); ++i) out.push_back(w->getChildAt(i));
    return out;
  }
  static double screenW() { return mining::Main::getContainer()->getWidth(); }
  static double screenH() { return mining::Main::getContainer()->getHeight(); }
  // Tells a missing variable from one that holds null: the first gives "(absent)", the second the
  // text "null".
  std::string var(const char* name) const {
    return vars->exists(rt::String(name)) ? vars->get(rt::String(name)).toString().std() : "(absent)";
  }

  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(XmlWindowTest, ASizedDescriptionIsACentredBackgroundWithThePaneOnTop) {
  auto w = open("<window width='100' height='50'/>", false);
  EXPECT_EQ(w->__width, 100);
  EXPECT_EQ(w->__height, 50);
  // Positions are rounded half up to whole pixels: on a screen 301 wide, (301 - 100) * 0.5 is
  // 100.5 and becomes 101.
  EXPECT_EQ(w->get_x(), std::floor((screenW() - 100) * 0.5 + 0.5));
  EXPECT_EQ(w->get_y(), std::floor((screenH() - 50) * 0.5 + 0.5));
  EXPECT_EQ(w->get_numChildren(), 2);  // the background and the pane
  EXPECT_EQ(w->getChildAt(1).get(), static_cast<DisplayObject*>(w->details.get()));
  EXPECT_FALSE(w->clickableList);
  EXPECT_FALSE(w->leftPos);
  EXPECT_EQ(rt::Reflect::field(w->params, rt::Atom("mood")).toString().std(), "calm");
  // Not closeable: a cancel is ignored.
  mining::Main::getContainer()->addDisplay(w, 2);
  w->onCancel();
  EXPECT_TRUE(w->get_parent());
  // close() works on a window that ignores a cancel; closeable governs the user's cancel and not
  // this call. The window leaves its parent after the slide, hence settle before the check.
  w->close();
  model_test::settle(w);
  EXPECT_FALSE(w->get_parent());
  EXPECT_EQ(w->get_y(), 144) << "an unanimated window slides to 144 before it goes";

  // Placed by scripts, sliding in from the nearer edge.
  vars->set(rt::String("left"), rt::Dynamic(0));
  // Width is an expression, 20 * 3 = 60, and halign is one too: left is looked up as the variable
  // set above, where 0 means no share of the free width. In the same way valign 0.1 puts a tenth
  // of the free height above the window.
  auto placed = open("<window width='20 * 3' height='10' halign='left' valign='0.1'/>");
  EXPECT_EQ(placed->__width, 60);
  EXPECT_EQ(placed->get_x(), 0);
  // Just after opening, the window sits wholly above the screen, at minus its own height; settle
  // then runs the slide to the final place.
  EXPECT_EQ(placed->get_y(), -placed->__height);
  model_test::settle(placed);
  EXPECT_EQ(placed->get_y(), std::floor((screenH() - placed->__height) * 0.1 + 0.5));
}

// The string is compared as it stands, so 'True' and '1' add no button. When the button exists the
// window is closeable even against closeable='false'; without it closeable must itself be 'true',
// and 'yes' is not enough.
TEST_F(XmlWindowTest, OnlyCloseButtonExactlyTrueAddsTheButtonElseCloseableIsRead) {
  model_test::PlainButtonLooks looks;
  struct Case {
    const char* attrs;
    bool button, closeable;
  };
  for (const Case& c : {Case{"closeButton='true'", true, true}, Case{"closeButton='True'", false, false},
                        Case{"closeButton='1' closeable='true'", false, true}, Case{"closeable='yes'", false, false},
                        Case{"closeButton='true' closeable='false'", true, true}}) {
    SCOPED_TRACE(c.attrs);
    auto w = open(std::string("<window width='80' height='40' ") + c.attrs + "/>", false);
    rt::Ref<controls::CloseButton> close;
    for (int32_t i = 0; i < w->get_numChildren(); ++i)
      if (auto b = rt::as<controls::CloseButton>(w->getChildAt(i))) close = b;
    EXPECT_EQ(static_cast<bool>(close), c.button);
    if (close) {
      // The button is placed by the window's right edge, so x equals the width of 80.
      EXPECT_EQ(close->get_x(), 80);
    }
    EXPECT_EQ(w->closeable, c.closeable);
    mining::Main::getContainer()->addDisplay(w, 2);
    w->onCancel();
    model_test::settle(w);
    EXPECT_EQ(!w->get_parent(), c.closeable);
    // A window that ignored the cancel would stay on the container into the next case, so it is
    // taken off by hand.
    if (w->get_parent()) w->get_parent()->removeChild(w);
  }
}

TEST_F(XmlWindowTest, EveryElementKindIsBuiltInTheOrderTheInterpreterReachesIt) {
  vars->set(rt::String("gemIcon"),
            rt::Dynamic(rt::make<mining::ui::XmlItemIcon>(model_test::view("<v title='>>Gem' icon='dirt'/>"))));
  auto free = rt::make<platform::display::Sprite>();
  vars->set(rt::String("free"), rt::Dynamic(free));
  auto held = rt::make<platform::display::Sprite>();
  auto elsewhere = rt::make<platform::display::Sprite>();
  // Gives held a parent before the window is opened, while free has none; this is the one
  // difference between the two sprites the description refers to.
  elsewhere->addChild(held);
  vars->set(rt::String("held"), rt::Dynamic(held));
  vars->set(rt::String("dirtTile"), rt::Dynamic(tiles::Tile::get(rt::String("dirt"))));
  // Order matters inside the description: set runs before formattedText, which is why the latter
  // can read n and show "n=7".
  auto w = open(
      "<window width='120' height='90'>"
      "<text text='\"Hello \" + 2' x='3' y='4' width='50' align='left' color='ff0000'/>"
      "<set id='n' value='7'/>"
      "<formattedText text='\"n=\" + n' width='60' color='00ff00'/>"
      "<item value='gemIcon' x='5' y='6'/>"
      "<item value='12'/>"
      "<rect x='10' y='20' width='30' height='5' color='0000ff' alpha='0.5'/>"
      "<sprite value='free' x='7' y='8' scale='2'/>"
      "<sprite value='held'/>"
      "<tile id='dirt' x='1' y='2' scale='3'/>"
      "<tile id='dirt' animation='\"crack\"'/>"
      "<tile id='nosuch_tile'/>"
      "<tile eval='dirtTile' offX='1'/>"
      "<choose><text if='false' text='\"skipped\"'/><text text='\"chosen\"'/></choose>"
      "<unknownThing/>"
      "</window>");
  auto e = elements(w);
  // Nine display objects come from the longer description. The set command, the item that is a
  // plain 12, the sprite that already has a parent, the unknown tile and the unknown element add
  // no child, and choose adds just the one it picks.
  ASSERT_EQ(e.size(), 9u);
  auto text = rt::as<orvexfl::TextSprite>(e[0]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text->get().toString().std(), "Hello 2");
  EXPECT_EQ(text->get_x(), 3);
  EXPECT_EQ(text->get_y(), 4);
  EXPECT_EQ(text->placer->alignment, 0);
  auto block = rt::as<mining::ui::MyFormattedText>(e[1]);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->markup.std(), "n=7");
  // Colours are written as bare hexadecimal digits, without a prefix.
  EXPECT_EQ(block->default_color, 0x00ff00);
  EXPECT_EQ(texts(rt::as<DisplayObjectContainer>(e[2])), std::vector<std::string>{"Gem"});
  auto rect = e[3];
  EXPECT_EQ(rect->get_x(), 10);
  EXPECT_EQ(rect->get_y(), 20);
  EXPECT_EQ(rect->get_width(), 30);
  EXPECT_EQ(rect->get_alpha(), 0.5);
  // The sprite is taken over as the same object and not copied, so x and scale are written onto
  // the caller's own instance.
  EXPECT_EQ(e[4].get(), static_cast<DisplayObject*>(free.get()));
  EXPECT_EQ(free->get_x(), 7);
  EXPECT_EQ(free->get_scaleY(), 2);
  EXPECT_EQ(held->get_parent().get(), static_cast<DisplayObjectContainer*>(elsewhere.get()))
      << "a display object with a parent is left where it is";
  EXPECT_EQ(e[5]->get_scaleX(), 3);
  EXPECT_EQ(e[5]->get_y(), 2);
  auto anim = rt::as<tiles::render::StaticPlayAnimation>(e[6]);
  ASSERT_TRUE(anim);
  EXPECT_DOUBLE_EQ(anim->deltaFrame, 10.0 / 60) << "10 frames a second without fps";
  EXPECT_FALSE(rt::as<tiles::render::StaticPlayAnimation>(e[7])) << "a tile given by \"eval\" as an icon";
  // choose stops at the first child whose if allows it; a child without if always qualifies.
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[8])->text->get().toString().std(), "chosen");
  EXPECT_TRUE(traced("No Tile found: nosuch_tile"));
  EXPECT_EQ(var("n"), "7") << "the description's commands work on the opening script's map";
}

// A text whose script gives an observable keeps that very object and so shows "two" after the
// change, while the formatted text read "one" when it was built. A text with section and id
// likewise holds the shared language entry itself.
TEST_F(XmlWindowTest, TextsFollowAnObservableButFormattedTextsTakeItOnce) {
  auto m = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("one")));
  vars->set(rt::String("m"), rt::Dynamic(m));
  auto w = open("<window width='50' height='50'><text text='m'/><formattedText text='m' width='40'/>"
                "<text text='nosuch(' /><text section='common' id='requires'/><text/></window>");
  auto e = elements(w);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[0])->text.get(), static_cast<orvex::common::mutables::Mutable*>(m.get()));
  m->set(rt::Dynamic(rt::String("two")));
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[0])->text->get().toString().std(), "two");
  EXPECT_EQ(rt::as<mining::ui::MyFormattedText>(e[1])->markup.std(), "one");
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[2])->text->get().toString().std(), "nosuch(") << "a failing text shows itself";
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[3])->text.get(),
            orvex::common::Lang::getText(rt::String("common"), rt::String("requires")).get());
  // With neither a script nor a section the text is empty, not null, and the element still takes
  // its place in the window.
  EXPECT_EQ(rt::as<orvexfl::TextSprite>(e[4])->text->get().toString().std(), "");
}

// Sides are cut at the window's edges. In the third case x runs from -5 to 15, which leaves 0 to
// 15 and a width of 15; y runs from 50 to 80 in a window 60 high, which leaves 10. A missing side
// reaches to the edge.
TEST_F(XmlWindowTest, RectanglesKeepTheirValuesWithinTheWindowAndUnboundedOnesFillIt) {
  struct Case {
    const char* rect;
    double x, y, w, h;
  };
  for (const Case& c : {Case{"<rect/>", 0, 0, 100, 60}, Case{"<rect x='10' width='20'/>", 10, 0, 20, 60},
                        Case{"<rect x='-5' y='50' width='20' height='30'/>", 0, 50, 15, 10},
                        Case{"<rect x='10' y='10' width='5' height='5'/>", 10, 10, 5, 5}}) {
    SCOPED_TRACE(c.rect);
    auto w = open(std::string("<window width='100' height='60'>") + c.rect + "</window>");
    auto e = elements(w);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]->get_x(), c.x);
    EXPECT_EQ(e[0]->get_y(), c.y);
    EXPECT_EQ(e[0]->get_width(), c.w);
    EXPECT_EQ(e[0]->get_height(), c.h);
    EXPECT_EQ(e[0]->get_alpha(), 1);
  }
  // Two rectangles of one size keep their own values.
  auto two = elements(open("<window width='50' height='50'><rect width='5' height='5' alpha='0.5'/>"
                           "<rect width='5' height='5' color='ff0000' alpha='0.25'/></window>"));
  ASSERT_EQ(two.size(), 2u);
  // Alpha belongs to each rectangle. Were it kept per size, the second one of 5 by 5 would change
  // the first.
  EXPECT_EQ(two[0]->get_alpha(), 0.5);
  EXPECT_EQ(two[1]->get_alpha(), 0.25);
  // Outside every window an unbounded side draws nothing.
  auto bare = XmlWindow::getElement(model_test::view("<rect/>"), vars);
  EXPECT_EQ(rt::as<DisplayObject>(bare)->get_width(), 0);
}

// The open bracket makes the script fail, yet the window is built with width 0. Compare the
// description errors further down, which throw.
TEST_F(XmlWindowTest, AFailingAttributeScriptIsReportedAndCountsZero) {
  auto w = open("<window width='nosuch.call(' height='10'/>");
  EXPECT_EQ(w->__width, 0);
  EXPECT_TRUE(traced("Script Error: "));
}

TEST_F(XmlWindowTest, ButtonsRunTheirScriptsOnTheirOwnCopyOfTheVariables) {
  auto w = open(
      "<window width='100' height='100'>"
      "<button x='4' y='5' width='40' height='12' text='\"Go\"'>"
      "<onSelect><action>note('select ' + window.params.mood + ' ' + (button != null))</action>"
      "<set id='local' value='1'/></onSelect>"
      "<onSelect><action>note('second select')</action></onSelect>"
      "<onHover><action>note('hover ' + hover)</action></onHover>"
      "<onInit><action>note('init')</action></onInit>"
      "<text text='\"label \" + count'/>"
      "</button></window>");
  // onInit has already run when open() returns, so notes is cleared below before the clicks are
  // checked.
  EXPECT_EQ(notes, std::vector<std::string>{"init"});
  auto e = elements(w);
  ASSERT_EQ(e.size(), 1u);
  auto b = rt::as<controls::Button>(e[0]);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->getPos()->x, 4);
  EXPECT_EQ(b->getPos()->width, 40);
  notes.clear();
  EXPECT_TRUE(b->onClick());
  b->onHover(true);
  b->onHover(false);
  // Of the two onSelect blocks just the first runs for a window button; "second select" never
  // appears. List rows differ: they run both, see ListRowsAreBuiltFromTheRendererWithTheirItem.
  EXPECT_EQ(notes, (std::vector<std::string>{"select calm true", "hover true", "hover false"}));
  EXPECT_EQ(var("local"), "(absent)") << "assignments stay in the button's copy";
  // window is visible to the button's scripts but is not written into the map the caller passed
  // in.
  EXPECT_EQ(var("window"), "(absent)");
}

TEST_F(XmlWindowTest, UpdateButtonRebuildsTheContentOnceWithTheCurrentVariables) {
  vars->set(rt::String("count"), rt::Dynamic(1));
  auto w = open(
      "<window width='100' height='100'><button width='40' height='12' text='\"Go\"'>"
      "<onSelect><action>updateButton(); updateButton()</action></onSelect>"
      "<text text='\"n\" + count'/><tile id='dirt'/></button></window>");
  auto b = rt::as<controls::Button>(elements(w).at(0));
  // The child count before the click is the measure for the rebuild: were the old content kept, or
  // built twice for the two updateButton() calls, the count would grow.
  const int32_t built = b->get_numChildren();
  EXPECT_EQ(texts(b), (std::vector<std::string>{"Go", "n1"}));
  vars->set(rt::String("count"), rt::Dynamic(2));
  b->onClick();
  EXPECT_EQ(b->get_numChildren(), built);
  // The button's variables are a copy, yet the rebuilt label shows the 2 set in the opening map
  // after the window was made. The button's own text "Go" is not part of the rebuilt content and
  // stays first.
  EXPECT_EQ(texts(b), (std::vector<std::string>{"Go", "n2"}));
}

TEST_F(XmlWindowTest, ListRowsAreBuiltFromTheRendererWithTheirItem) {
  // Earlier values under the names the list uses are not restored: once the list is built, item
  // and window are absent from the map, as is addItem.
  vars->set(rt::String("item"), rt::Dynamic(rt::String("before")));
  vars->set(rt::String("window"), rt::Dynamic(rt::String("before")));
  auto w = open(
      "<window width='150' height='100'>"
      "<list x='4' y='6' rows='3' cols='1'>"
      "<renderer width='60' height='14' enabled='function(i) { return i != \"b\" ? true : null; }'>"
      "<text text='\"row \" + item'/>"
      "<onSelect><action>note('select ' + item + ' ' + enabled + ' ' + (window != null))</action></onSelect>"
      "<onSelect><action>note('then ' + item)</action></onSelect>"
      "<onHover><action>note('hover ' + item)</action></onHover>"
      "</renderer>"
      "<init>addItem(\"a\"); addItem(\"b\"); note(\"init \" + (window != null))</init>"
      "</list></window>");
  // The init script runs once while the window is being opened and can already see window.
  EXPECT_EQ(notes, std::vector<std::string>{"init true"});
  EXPECT_EQ(var("window"), "(absent)");
  EXPECT_EQ(var("addItem"), "(absent)");
  EXPECT_EQ(var("item"), "(absent)");
  auto list = rt::as<controls::ScrollList>(elements(w).at(0));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get_x(), 4);
  // The visible height is rows times row height, 3 * 14 = 42, whatever the number of items; there
  // are two here.
  EXPECT_EQ(list->viewportHeight, 42);
  auto renderer = rt::as<mining::ui::XmlListItemRenderer>(list->renderer);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->getHeight(rt::Dynamic()), 14);
  ASSERT_EQ(list->list->get_numChildren(), 2);
  auto a = rt::as<mining::ui::_XmlWindow::XmlButton>(list->list->getChildAt(0));
  auto b = rt::as<mining::ui::_XmlWindow::XmlButton>(list->list->getChildAt(1));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(texts(a), std::vector<std::string>{"row a"});
  EXPECT_EQ(a->get_alpha(), 1);
  EXPECT_EQ(b->get_alpha(), 0.5) << "an enabled function giving null disables the row";
  notes.clear();
  // A disabled row still runs its onSelect scripts; they get enabled as false and have to decide
  // for themselves. Both blocks run, in the order written.
  EXPECT_TRUE(b->onClick());
  a->onHover(true);
  a->onHover(false);
  // The last entry is "hover null" because item is empty again when the hover ends.
  EXPECT_EQ(notes, (std::vector<std::string>{"select b false true", "then b", "hover a", "hover null"}));
  auto handler = renderer->get_handler();
  ASSERT_TRUE(handler);
  // What a row's script was given does not linger: afterwards enabled is gone from the handler's
  // map and item reads as null.
  EXPECT_FALSE(handler->vars->exists(rt::String("enabled")));
  EXPECT_EQ(handler->vars->get(rt::String("item")).toString().std(), "null");
  // Lists join the window's columns as one grid.
  auto columns = rt::as<controls::CompoundClickableColumns>(w->clickables->clickables);
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->leftPos->get(0), 4);
}

TEST_F(XmlWindowTest, KeysReachTheRowsAndButtonsWithAVisibleFocusAndCancelCloses) {
  playertest::StageKeys keys;
  // Run as a round of work: a window closed by keys leaves nothing alive.
  auto once = [&] {
    // The list and the button stand side by side, so the right key has a neighbouring column to
    // move to, and closeable='true' lets the cancel key close the window.
    auto w = open(
        "<window width='200' height='100' closeable='true'>"
        "<list x='4' y='6' rows='3' cols='1'><renderer width='60' height='14'><text text='item'/>"
        "<onSelect><action>note('row ' + item)</action></onSelect></renderer>"
        "<init>addItem(\"a\"); addItem(\"b\")</init></list>"
        "<button x='120' y='10' width='40' height='12' text='\"Go\"'>"
        "<onSelect><action>note('button')</action></onSelect></button>"
        "</window>");
    auto container = mining::Main::getContainer();
    container->addDisplay(w, 2);
    model_test::settle(w);
    auto list = rt::as<controls::ScrollList>(elements(w).at(0));
    auto button = rt::as<controls::Button>(elements(w).at(1));
    ASSERT_TRUE(list && button);
    auto a = rt::as<controls::Button>(list->list->getChildAt(0));
    auto b = rt::as<controls::Button>(list->list->getChildAt(1));
    // Looks the selection up anew at each call, since the keys change it between the checks.
    auto selected = [&] { return w->clickables->selected.get(); };
    // The first row has the focus as soon as the window is shown. ASSERT leaves the lambda, so a
    // failure here skips the rest of the round, including its clean-up.
    ASSERT_EQ(selected(), static_cast<rt::Object*>(a.get()));
    EXPECT_TRUE(a->hover->get_visible());
    keys.keyDown(40);  // down
    keys.keyUp(40);
    EXPECT_EQ(selected(), static_cast<rt::Object*>(b.get()));
    EXPECT_TRUE(b->hover->get_visible());
    EXPECT_FALSE(a->hover->get_visible());
    notes.clear();
    keys.keyDown(13);  // select
    keys.keyUp(13);
    keys.keyDown(39);  // right: the button beside the list
    keys.keyUp(39);
    EXPECT_EQ(selected(), static_cast<rt::Object*>(button.get()));
    EXPECT_TRUE(button->hover->get_visible());
    keys.keyDown(13);
    keys.keyUp(13);
    EXPECT_EQ(notes, (std::vector<std::string>{"row b", "button"}));
    keys.keyDown(27);  // cancel: the window is closeable
    keys.keyUp(27);
    model_test::settle(w);
    EXPECT_FALSE(w->get_parent());
    // The shared key helper, the notes and the traces are reset inside the round, so nothing
    // collected in one round is carried into the next.
    keys.releaseKeys();
    notes.clear();
    model_test::traces().clear();
  };
  testsupport::expectNoLiveGrowth(once, 4, 4, [] { orvexfl::DeveloperConsole::clear(); });
}

// The first init adds a row and then fails. The error is traced, the row added before it stays,
// and the second list is built as usual, so one bad script does not stop the window.
TEST_F(XmlWindowTest, StringRowsAndAFailingInitScript) {
  auto w = open(
      "<window width='150' height='100'>"
      "<list rows='2'><renderer type='string' section='common'/>"
      "<init>addItem(\"requires\"); nosuch.call()</init></list>"
      "<list x='80' rows='2'><renderer><text text='item'/></renderer><init>addItem(\"x\")</init></list>"
      "</window>");
  auto e = elements(w);
  ASSERT_EQ(e.size(), 2u);
  auto strings = rt::as<controls::ScrollList>(e[0]);
  auto sr = rt::as<mining::ui::StringRenderer>(strings->renderer);
  ASSERT_TRUE(sr);
  EXPECT_EQ(sr->getWidth(), 0) << "no width: rows of width 0";
  EXPECT_EQ(strings->cols, 1) << "a list without \"cols\" has one column";
  EXPECT_EQ(strings->list->get_numChildren(), 1) << "the list is built with what the script added";
  EXPECT_TRUE(traced("Script Error: "));
  auto columns = rt::as<controls::CompoundClickableColumns>(w->clickables->clickables);
  ASSERT_TRUE(columns);
  ASSERT_EQ(columns->leftPos->length(), 2);
  // Each list gives its own x as the left edge of its column: the second was placed at 80.
  EXPECT_EQ(columns->leftPos->get(1), 80);
}

// These are faults of structure: a list without a renderer, an unknown renderer type, a tile
// script that gives 3 instead of a tile, and an init that mixes an element with its script. They
// throw out of open(), whereas failing scripts and unknown tile names are just traced.
TEST_F(XmlWindowTest, DescriptionErrorsStopTheWindow) {
  for (const char* xml : {"<window><list rows='1'/></window>", "<window><list><renderer type='grid'/></list></window>",
                          "<window><tile eval='3'/></window>",
                          "<window><list><renderer/><init><x/>addItem(1)</init></list></window>"}) {
    SCOPED_TRACE(xml);
    EXPECT_ANY_THROW(open(xml));
  }
}

// The scripts of the button and the rows, and the enabled function, all refer to window, and the
// window holds those same buttons. Such a ring of references can keep itself alive unless closing
// breaks it, which is what the count checks.
TEST_F(XmlWindowTest, AClosedWindowLeavesNothingAlive) {
  model_test::PlainButtonLooks looks;
  auto container = mining::Main::getContainer();
  testsupport::expectNoLiveGrowth(
      [&] {
        auto w = open(
            "<window width='150' height='100' closeButton='true'>"
            "<button width='40' height='12'><onSelect><action>note(window.closeable)</action></onSelect>"
            "<text text='\"b\"'/></button>"
            "<list rows='2'><renderer width='60' height='12' enabled='function(i) { return window != null; }'>"
            "<text text='item'/><onSelect><action>window.close()</action></onSelect></renderer>"
            "<init>addItem(1); addItem(2)</init></list>"
            "</window>");
        container->addDisplay(w, 2);
        model_test::settle(w);
        // The click makes the button run its script with window in reach, so the round also covers
        // what running a script leaves behind.
        rt::as<controls::Button>(elements(w).at(0))->onClick();
        w->close();
        // close() starts the way out and settle runs it to the end; counting before that would
        // find the window still in use.
        model_test::settle(w);
        notes.clear();
        model_test::traces().clear();
      },
      2, 3, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
