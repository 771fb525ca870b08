// Rows described by XML elements: their name, icon and height; the enabled
// rule (the "enabled" script, options and requirement counts); the tooltip
// lines in the details pane; clicks on enabled and disabled rows; and the
// extra rows of the crafting lists, refreshed by the list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ListGrid.hpp"
#include "mining/Main.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/XmlButton.hpp"
#include "mining/ui/XmlItemIcon.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/support/StageKeys.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"
#include "mining/ui/support/RecipeRows.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/Array.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::ui::XmlButton;
using mining::ui::XmlItemRenderer;

// One variable map serves a whole test: rows made through row() read that same map, so a value set
// after a row was built is seen the next time the row evaluates its scripts. The counter completed
// goes up with each call of the completion callback handed to the renderer.
class XmlItemRendererTest : public recipe_rows::RecipeRowsFixture {
 protected:
  void SetUp() override {
    RecipeRowsFixture::SetUp();
    // The opening script's kind of map: the standard variables and "note".
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("note"), noteVars()->get(rt::String("note")));
    owner = rt::make<rt::Anon>();
    owner->set(rt::Atom("name"), rt::Dynamic(rt::String("bench")));
  }
  // The fixture drops its own references before the base class tears down, the reverse of SetUp,
  // where the base has to come first because noteVars() is used right after it.
  void TearDown() override {
    vars = nullptr;
    owner = nullptr;
    RecipeRowsFixture::TearDown();
  }
  // The callback captures a bare this to count completions, so a renderer must not be clicked
  // after its fixture is gone. Tests that check hovering or the redrawn tooltip pass a pane; the
  // others leave it null.
  rt::Ref<XmlItemRenderer> renderer(const rt::Ref<mining::ui::Details>& pane = nullptr) {
    auto done = rt::fn([this]() { ++completed; });
    return rt::make<XmlItemRenderer>(90, rt::Dynamic(owner), pane, done, vars);
  }
  // rt::as gives null for an object of another type and nothing here checks for that, so callers
  // dereference the result on the assumption that the renderer creates an XmlButton.
  rt::Ref<XmlButton> row(const rt::Ref<XmlItemRenderer>& r, const std::string& xml) {
    return rt::as<XmlButton>(r->create(rt::Dynamic(model_test::view(xml)), 0, 8));
  }
  int popups() const { return count(app->container); }
  // Walks the display tree depth first. A Popup counts as one and is not entered, so a popup
  // nested in another adds nothing. Other children are searched by recursion; one that is no
  // container arrives as null, fails the loop condition and counts 0.
  static int count(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    int n = 0;
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
      if (rt::as<orvexfl::ui::Popup>(o))
        ++n;
      else
        n += count(rt::as<platform::display::DisplayObjectContainer>(o));
    }
    return n;
  }
  static double line() { return mining::ui::ItemRenderer::lineHeight(); }

  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::Anon> owner;
  int completed = 0;
};

TEST_F(XmlItemRendererTest, ARowShowsItsTitleAndIconAtItsHeight) {
  auto r = renderer();
  EXPECT_EQ(r->getWidth(), 90);
  // A null item is enough here: without a height attribute to read, the renderer falls back to the
  // common line height.
  EXPECT_EQ(r->getHeight(rt::Dynamic()), line());
  auto plain = row(r, "<row title='>>Dig deeper'/>");
  // The ">>" prefix marks the rest of the attribute as literal text and is not shown. Attributes
  // without it can be evaluated as scripts, as fail='why' is in the disabled row test.
  EXPECT_EQ(texts(plain->text), std::vector<std::string>{"Dig deeper"});
  EXPECT_EQ(plain->getPos()->width, 90);
  EXPECT_EQ(plain->getPos()->height, line());
  EXPECT_TRUE(plain->createIcon().isNull());
  EXPECT_TRUE(plain->getElement().isNull());
  auto tall = row(r, "<row title='>>Tall' height='31.5' icon='dirt'/>");
  EXPECT_EQ(tall->getPos()->height, 31.5);
  // An icon without an animation attribute is still a display object, just not an animated one, so
  // both checks are needed: the first alone would also pass if no icon had been made.
  EXPECT_FALSE(tall->createIcon().as<tiles::render::StaticPlayAnimation>());
  EXPECT_TRUE(tall->createIcon().as<platform::display::DisplayObject>());
  auto anim = row(r, "<row title='>>Moving' icon='crack' animation='crack'/>");
  EXPECT_TRUE(anim->createIcon().as<tiles::render::StaticPlayAnimation>());
  // Emptied before the row is built, so the message found below comes from this row, whether it is
  // traced while the row is created or by createIcon().
  model_test::traces().clear();
  auto missing = row(r, "<row title='>>Lost' icon='nosuch_tile'/>");
  EXPECT_TRUE(missing->createIcon().isNull());
  EXPECT_TRUE(traced("No Tile found: nosuch_tile"));
  // Compares object identity: the renderer has put the owner itself, not a copy, into the shared
  // map, which is why a row's script can write this.name.
  EXPECT_EQ(vars->get(rt::String("this")).object(), owner.get()) << "rows see the owner as \"this\"";
}

// Each case reads "count mode of". "greater" and "less" are strict, "le" admits equality. The last
// three cases, with a null, an unlisted and an empty mode, agree with "at least": 2 >= 2 holds, 1
// >= 2 does not, 3 >= 2 holds.
TEST_F(XmlItemRendererTest, TheComparisonTable) {
  struct Case {
    const char* mode;
    int32_t count, of;
    bool holds;
  };
  for (const Case& c : {Case{"equal", 2, 2, true}, Case{"equal", 1, 2, false}, Case{"greater", 3, 2, true},
                        Case{"greater", 2, 2, false}, Case{"le", 2, 2, true}, Case{"le", 3, 2, false},
                        Case{"less", 1, 2, true}, Case{"less", 2, 2, false}, Case{"not", 1, 2, true},
                        Case{"not", 2, 2, false}, Case{nullptr, 2, 2, true}, Case{"Equal", 1, 2, false},
                        Case{"", 3, 2, true}}) {
    // A null mode is passed as a default String and "" as a real empty one, so a missing attribute
    // and an empty attribute are tested apart.
    EXPECT_EQ(XmlButton::compare(c.mode ? rt::String(c.mode) : rt::String(), c.count, c.of), c.holds)
        << (c.mode ? c.mode : "(none)") << " " << c.count << " " << c.of;
  }
}

// With have at 2, a plain requirement of 3 fails (2 >= 3) while compare='le' passes (2 <= 3). The
// enabled script must give true itself: 1 and null disable the row. An enabled='true' does not
// outweigh a failed requirement, as the last case shows. Missing counts compare as equal, so
// "greater" and "not" fail on a bare requirement.
TEST_F(XmlItemRendererTest, TheEnabledRule) {
  vars->set(rt::String("have"), rt::Dynamic(2));
  struct Case {
    const char* xml;
    bool enabled;
    bool reported;
  };
  // Failing scripts act differently by place. In enabled the row is disabled and the error
  // reported; in count the value becomes 0, so 0 of 0 still passes, and the error is reported; in
  // an option value's if the value is skipped without a report. Of an option's values the first
  // that applies decides, so an error value after it has no effect.
  const Case cases[] = {
      {"<row/>", true, false},
      {"<row enabled='have == 2'/>", true, false},
      {"<row enabled='1'/>", false, false},
      {"<row enabled='null'/>", false, false},
      {"<row enabled='nosuch.call('/>", false, true},
      {"<row><tooltip><requirement count='have' of='3'/></tooltip></row>", false, false},
      {"<row><tooltip><requirement count='have' of='3' compare='le'/></tooltip></row>", true, false},
      {"<row><tooltip><requirement/></tooltip></row>", true, false},
      {"<row><tooltip><requirement compare='greater'/></tooltip></row>", false, false},
      {"<row><tooltip><requirement compare='not'/></tooltip></row>", false, false},
      {"<row><tooltip><requirement count='bad(' of='0'/></tooltip></row>", true, true},
      {"<row><tooltip><option><value error='true'/></option></tooltip></row>", false, false},
      {"<row><tooltip><option><value if='false' error='true'/></option></tooltip></row>", true, false},
      {"<row><tooltip><option><value if='x(' error='true'/><value/></option></tooltip></row>", true, false},
      {"<row><tooltip><option><value if='have == 2'/><value error='true'/></option></tooltip></row>", true, false},
      {"<row><tooltip type='requires'/></row>", true, false},
      {"<row><tooltip type='requires' count='have' of='5'/></row>", false, false},
      {"<row><tooltip type='requires' count='have' of='2'/></row>", true, false},
      {"<row enabled='true'><tooltip><option><value/></option><requirement count='0' of='1'/></tooltip></row>", false,
       false},
  };
  auto r = renderer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    model_test::traces().clear();
    auto b = row(r, c.xml);
    EXPECT_EQ(b->isEnabled(), c.enabled);
    // The opacity is already right when the row is created; no update call is needed first.
    EXPECT_EQ(b->text->get_alpha(), c.enabled ? 1 : 0.5);
    EXPECT_EQ(traced("Script Error: "), c.reported);
  }
  // The state follows the variables at the next updateEnabled.
  auto b = row(r, "<row enabled='have == 2'/>");
  vars->set(rt::String("have"), rt::Dynamic(3));
  // Changing a variable does not repaint the row: the opacity keeps the result of the last
  // evaluation until update() runs the script again, now with 3 == 2.
  EXPECT_EQ(b->text->get_alpha(), 1);
  r->update(b, rt::Dynamic());
  EXPECT_EQ(b->text->get_alpha(), 0.5);
}

// The XML lists Coal before the option, yet the option is drawn first because it carries
// info='true'. Its first value is skipped by if='false', so "On" is the line that follows "Mode".
TEST_F(XmlItemRendererTest, TooltipLinesDrawInfoLinesFirstThenTheRequiresBlockThenTheRest) {
  vars->set(rt::String("have"), rt::Dynamic(1500));
  auto pane = rt::make<mining::ui::details::RecipeDetails>(false);
  auto r = renderer(pane);
  auto b = row(r,
               "<row title='>>Forge'><tooltip type='requires' requires='>>Needs' count='have' of='2000'>"
               "<requirement title='>>Coal' count='3' of='2'/>"
               "<option title='>>Mode' info='true'><value if='false' title='>>Off'/>"
               "<value title='>>On' size='small' red='true'/></option>"
               "</tooltip></row>");
  auto target = rt::make<platform::display::Sprite>();
  // The return value is the y below the last line, starting from the 10 passed in. With a line
  // height of 20 the small line takes 10, so the result would be 10 + 20 + 10 + 60 = 100.
  const double end = b->addInfo(target, 100, 4, 10);
  // Mode, On (small), the header, the block's requirement (the tooltip has
  // no title, so an empty name), then Coal.
  const double half = std::floor(line() * 0.5 + 0.5);
  EXPECT_EQ(end, 10 + line() + half + line() + line() + line());
  // Counts are shortened from some size on: 2000 is shown as 2K, while 1500 is written in full.
  EXPECT_EQ(texts(target), (std::vector<std::string>{"Mode", "On", "Needs", "", "1500/2K", "Coal", "3/2"}));
  // Hovering a row with a tooltip shows it in the pane; leaving hides it.
  b->onHover(true);
  EXPECT_EQ(pane->info.object(), b.get());
  EXPECT_TRUE(pane->get_visible());
  b->onHover(false);
  EXPECT_TRUE(pane->info.isNull());
  auto plain = row(r, "<row title='>>Plain'/>");
  plain->onHover(true);
  EXPECT_TRUE(pane->info.isNull()) << "a row without a tooltip shows nothing";
}

// The requirement 1 of 1 keeps the row enabled, so the click runs the action child and then the
// completion callback. The tooltip is not an action and leaves no note.
TEST_F(XmlItemRendererTest, AnEnabledRowRunsItsChildrenThenCompletes) {
  auto pane = rt::make<mining::ui::details::RecipeDetails>(false);
  auto r = renderer(pane);
  vars->set(rt::String("n"), rt::Dynamic(1));
  auto b = row(r, "<row title='>>Give'><tooltip><requirement count='n' of='1'/></tooltip>"
                  "<action>note('give ' + this.name)</action></row>");
  b->onHover(true);
  auto shownBefore = pane->get_numChildren();
  EXPECT_TRUE(b->onClick());
  EXPECT_EQ(notes, std::vector<std::string>{"give bench"});
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(pane->info.object(), b.get()) << "the pane shows the row again, redrawn";
  // Equal child counts show that the redraw replaced the old tooltip lines; drawing over them
  // would have left more children in the pane.
  EXPECT_EQ(pane->get_numChildren(), shownBefore);
}

// A fail text may be literal or a script: why yields ">>Too heavy", whose prefix again marks text.
// A fail script that breaks is reported and opens no popup. The click returns true in each case,
// although the row's action is not run.
TEST_F(XmlItemRendererTest, ADisabledRowShowsItsFailMessageOrNothing) {
  auto r = renderer();
  vars->set(rt::String("why"), rt::Dynamic(rt::String(">>Too heavy")));
  struct Case {
    const char* xml;
    int popups;
    bool reported;
  };
  for (const Case& c : {Case{"<row enabled='false'><action>note('ran')</action></row>", 0, false},
                        Case{"<row enabled='false' fail='>>Not now'/>", 1, false},
                        Case{"<row enabled='false' fail='why'/>", 1, false},
                        Case{"<row enabled='false' fail='nosuch('/>", 0, true}}) {
    SCOPED_TRACE(c.xml);
    model_test::traces().clear();
    // Popups of earlier cases may still be on the container, so each case is judged by the
    // difference and not by the total.
    const int before = popups();
    EXPECT_TRUE(row(r, c.xml)->onClick());
    EXPECT_EQ(popups() - before, c.popups);
    EXPECT_EQ(traced("Script Error: "), c.reported);
  }
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(completed, 0);
}

TEST_F(XmlItemRendererTest, KeysMoveAVisibleFocusOverRowsInAWindowThatLeavesNothingWhenClosed) {
  auto container = mining::Main::getContainer();
  playertest::StageKeys keys;
  // One full round of opening, using and closing the window. Its references are local and gone
  // when the lambda returns, so what is still alive afterwards is held by something else. keys
  // lives outside and serves all rounds.
  auto once = [&] {
    auto pane = rt::make<mining::ui::details::RecipeDetails>(false);
    auto r = renderer(pane);
    auto w = rt::make<controls::scroll::ScrollWindow>(container, mining::Main::window_factory, r, 3, 1);
    w->addChild(pane);
    for (const char* x : {"<row title='>>Dig'><tooltip><requirement title='>>Ore' count='1' of='1'/></tooltip>"
                          "<action>note('dig ' + this.name)</action></row>",
                          "<row title='>>Mine'><tooltip><requirement title='>>Ore' count='1' of='1'/></tooltip>"
                          "<action>note('mine ' + this.name)</action></row>"})
      w->addItem(rt::Dynamic(model_test::view(x)));
    container->addDisplay(w, 2);
    frame(12);
    auto grid = w->list->list;
    ASSERT_EQ(grid->get_numChildren(), 2);
    auto first = rt::as<XmlButton>(grid->getChildAt(0));
    auto second = rt::as<XmlButton>(grid->getChildAt(1));
    ASSERT_TRUE(first && second);
    // Opening the window has focused the first row without any key press; the down key below
    // depends on that starting point.
    ASSERT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(first.get()));
    EXPECT_TRUE(first->hover->get_visible());
    keys.keyDown(40);  // down
    keys.keyUp(40);
    EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(second.get()));
    EXPECT_TRUE(second->hover->get_visible());
    EXPECT_FALSE(first->hover->get_visible());
    EXPECT_EQ(pane->info.object(), second.get()) << "the focused row's tooltip is shown";
    keys.keyDown(13);  // select
    keys.keyUp(13);
    EXPECT_EQ(notes, std::vector<std::string>{"mine bench"});
    keys.keyDown(27);  // cancel
    keys.keyUp(27);
    frame(12);
    EXPECT_FALSE(w->get_parent());
    keys.releaseKeys();
    // The next round compares notes with exactly one entry, so an entry left over from this round
    // would make it fail.
    notes.clear();
    completed = 0;
  };
  // Four warm-ups: the display layer keeps a few recent objects in a bounded pool.
  testsupport::expectNoLiveGrowth(once, 4, 6, [] { orvexfl::DeveloperConsole::clear(); });
}

// The row with if='false' is left out altogether, so the list holds one child. The other starts
// disabled, as held is 1 of the 2 it needs.
TEST_F(XmlItemRendererTest, CraftingListXmlRowsFollowTheListsRefresh) {
  auto list = rt::create<mining::ui::CraftingList>(rt::Ref<rt::Object>(handler), inv(),
                                                   rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())),
                                                   rt::String(), rt::String());
  auto elements = rt::make<rt::DynArray>();
  for (const char* x : {"<row title='>>Smelt' if='true'><tooltip><requirement title='>>Ore' count='held' of='2'/>"
                        "</tooltip><set id='held' value='0'/><action>note('smelt')</action></row>",
                        "<row title='>>Hidden' if='false'/>"})
    elements->push(rt::Dynamic(model_test::view(x)));
  vars->set(rt::String("held"), rt::Dynamic(1));
  list->additionalRenderer = mining::ui::CraftingList::addAdditional(
      list, nullptr, 124, rt::Dynamic(elements), owner,
      rt::self(list.get(), &mining::ui::CraftingList::onXmlComplete), vars);
  ASSERT_EQ(list->list->get_numChildren(), 1);
  auto b = rt::as<XmlButton>(list->list->getChildAt(0));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->getPos()->width, 124);
  EXPECT_EQ(b->text->get_alpha(), 0.5);
  vars->set(rt::String("held"), rt::Dynamic(2));
  // The list's own update reaches the XML row: held is now 2 of 2 and the row becomes opaque
  // without being rebuilt, since b is still the same button.
  list->update(nullptr);
  EXPECT_EQ(b->text->get_alpha(), 1);
  // The click's script runs on its own variables; its completion refreshes the list.
  vars->set(rt::String("held"), rt::Dynamic(0));
  // held is already 0 here, but the row was last refreshed as enabled, so the click still runs.
  // The refresh at completion then finds 0 of 2 and dims the row.
  EXPECT_TRUE(b->onClick());
  EXPECT_EQ(notes, std::vector<std::string>{"smelt"});
  EXPECT_EQ(b->text->get_alpha(), 0.5);
}

}  // namespace
