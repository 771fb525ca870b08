// The window hooks and staging readers the presentation commands share:
// durations, weather regions, named objects and layers, running an
// element's children on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/npc/support/CommandFixtureB.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/ui/CharacterColorWindow.hpp"
#include "mining/ui/ContactList.hpp"
#include "orvexfl/TextSprite.hpp"
#include "mining/ui/Fuel.hpp"
#include "mining/ui/MapWindow.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "tiles/render/FloorRenderer.hpp"
#include <cmath>
#include "mining/ui/Options.hpp"
#include "mining/ui/QuestLog.hpp"
#include "mining/ui/SolarSystemNav.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/XmlWindow.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/PlanetData.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::NPCEventHandler;

// Drives NPCEventHandler through window elements and checks which panel opens, on which layer, and
// when the script goes on. A typical test runs XML whose last action leaves a note, takes the
// newest panel with topOf, closes it and compares the notes. Panels slide in and out, so tests
// settle a window before closing it and again afterwards, because the script may resume only once
// the slide has ended. Other tests call showWindow directly, where true means that the script has
// to wait. Static records of opened windows and collected buttons are reset around each test; a
// test that inspects them installs its own array first.
class NPCEventHandlerWindowsTest : public npctest::CommandFixtureB {
 protected:
  void SetUp() override {
    CommandFixtureB::SetUp();
    clearRecords();
  }
  void TearDown() override {
    // These static references would keep windows alive beyond the test, so they are dropped before
    // the base fixture tears down.
    clearRecords();
    // Window definitions are static as well. Left in place, the id "board" would still name a
    // window in later tests.
    orvexfl::adv::ModHandler::windows = nullptr;
    CommandFixtureB::TearDown();
  }
  static void clearRecords() {
    mining::ui::XmlWindow::opened = nullptr;
    mining::ui::MapWindow::opened = nullptr;
    mining::world::ItemObject::collected = nullptr;
  }

  // The window last put on layer `n`, whatever its class (backdrops, plain
  // sprites, are passed over).
  static rt::Ref<platform::display::DisplayObject> topOf(int n) {
    auto l = layer(n);
    if (!l) return nullptr;
    // The highest child index is drawn on top, so walking down from the end meets the newest
    // window first.
    for (int32_t i = l->get_numChildren() - 1; i >= 0; --i) {
      rt::Ref<platform::display::DisplayObject> d = l->getChildAt(i);
      // The comparison is by exact class name, so a window derived from Sprite still counts and
      // only plain sprites are skipped.
      if (rt::Reflect::className(rt::Dynamic(d)) != rt::String("platform.display.Sprite")) return d;
    }
    return nullptr;
  }
  // A missing window gives "(none)", so a class comparison fails with readable text instead of
  // reading through null.
  static std::string classOf(const rt::Ref<platform::display::DisplayObject>& d) {
    return d ? rt::Reflect::className(rt::Dynamic(d)).std() : std::string("(none)");
  }
  // Calls close by name, which lets panels of unrelated classes be closed through their common
  // display base. The reference must not be null.
  static void closeWindow(const rt::Ref<platform::display::DisplayObject>& d) {
    rt::Reflect::callField(rt::Dynamic(d), rt::Atom("close"), {});
  }
  static std::string text(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    return m ? m->get().toString().std() : std::string("(none)");
  }
  // Expected texts come from the language table, so the tests don't depend on its wording.
  static std::string langText(const char* section, const char* id) {
    return text(orvex::common::Lang::getText(rt::String(section), rt::String(id)));
  }
  // The text of the last text sprite in the tree (a window's title tab,
  // added after its close button).
  static rt::Ref<orvex::common::mutables::Mutable> lastText(const rt::Ref<platform::display::DisplayObject>& d) {
    if (auto t = rt::as<orvexfl::TextSprite>(d)) return t->text;
    auto c = rt::as<platform::display::DisplayObjectContainer>(d);
    // An object that is neither text nor container starts at -1, skips the loop and yields null.
    // The search goes depth first, from the last child to the first.
    for (int32_t i = c ? c->get_numChildren() - 1 : -1; i >= 0; --i)
      if (auto m = lastText(c->getChildAt(i))) return m;
    return nullptr;
  }
  // The text of the first text sprite in the tree (the map's title tab comes
  // before its picture and close button).
  static rt::Ref<orvex::common::mutables::Mutable> firstText(const rt::Ref<platform::display::DisplayObject>& d) {
    if (auto t = rt::as<orvexfl::TextSprite>(d)) return t->text;
    auto c = rt::as<platform::display::DisplayObjectContainer>(d);
    for (int32_t i = 0; c && i < c->get_numChildren(); ++i)
      if (auto m = firstText(c->getChildAt(i))) return m;
    return nullptr;
  }
  static int scriptErrors() {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, so this is a prefix test. The
    // count runs from the last time the log was cleared, hence the clearing before each counted
    // call.
    for (const std::string& l : areatest::logLines()) n += l.rfind("Script Error: ", 0) == 0;
    return n;
  }
};

TEST_F(NPCEventHandlerWindowsTest, DurationsInFrames) {
  struct Case {
    const char* element;
    double frames;
  };
  // The largest unit present wins and the others are ignored, not added: half a minute at 60
  // frames a second is 1800, although 9 seconds and 1 frame are given too. No attribute gives 0,
  // and a negative value is passed on, so -1 second becomes -60.
  for (Case c : {Case{"<d minutes='0.5' seconds='9' frames='1'/>", 1800}, Case{"<d seconds='2' frames='1'/>", 120},
                 Case{"<d frames='7'/>", 7}, Case{"<d/>", 0}, Case{"<d seconds='-1'/>", -60}}) {
    EXPECT_EQ(NPCEventHandler::parseFrames(rt::Dynamic(areatest::xml(c.element))), c.frames) << c.element;
  }
  // Text that is no number gives NaN, not 0. NaN is unequal to itself, so it needs isnan instead
  // of an entry in the table above.
  EXPECT_TRUE(std::isnan(NPCEventHandler::parseFrames(rt::Dynamic(areatest::xml("<d frames='soon'/>")))));
}

TEST_F(NPCEventHandlerWindowsTest, WeatherRegionsAreTilesInPixels) {
  auto vars = scriptVars();
  vars->set(rt::String("w"), rt::Dynamic(2.6));
  // Each side is an expression over the script's variables, counted in tiles of 16 pixels. The
  // last one is broken on purpose.
  auto b = NPCEventHandler::parseBounds(rt::Dynamic(areatest::xml("<b fromX='w' toX='w * 2' fromY='1' toY='x('/>")),
                                        vars);
  EXPECT_EQ(b->min_x, 42);  // floor(16 x 2.6 + 0.5)
  // w * 2 is 5.2 tiles, or 83.2 pixels, which rounds to 83. Doubling the rounded left edge would
  // give 84, so the rounding comes after the expression.
  EXPECT_EQ(b->max_x, 83);
  EXPECT_EQ(b->min_y, 16);
  EXPECT_EQ(b->max_y, 0);  // a failed expression counts 0, after a report
  EXPECT_TRUE(areatest::AreaFixture::loggedPrefix("Script Error: "));
}

TEST_F(NPCEventHandlerWindowsTest, ObjectsAndLayersByName) {
  auto vars = scriptVars();
  auto sprite = rt::make<lerps::LerpSpriteFL>();
  vars->set(rt::String("s"), rt::Dynamic(sprite));
  vars->set(rt::String("n"), rt::Dynamic(1));
  auto h = handler("<s/>", vars);
  EXPECT_EQ(h->getObject(rt::String("s")).get(), sprite.get());
  // A variable that exists but holds a number is no object, so the lookup gives null.
  EXPECT_FALSE(h->getObject(rt::String("n")));
  // The layers a shake falls back on are the application's display layers
  // (the camera tests): none without an application.
  EXPECT_FALSE(h->getLayer(rt::String("structures")));
}

TEST_F(NPCEventHandlerWindowsTest, RunStartsTheChildrenAsTheirOwnScriptWithTheSameFlag) {
  auto h = handler("<s/>");
  // Turned off on this handler alone, so that a false answer from flag() in the child script must
  // have been handed down from here.
  h->__is_action_key = false;
  EXPECT_ANY_THROW(h->run(*areatest::xml("<x/>"))) << "no element is running";
  // run needs a current node, as the throw above shows. The test sets one by hand because this
  // handler has not been started on an element.
  h->node = rt::make<orvexfl::XmlPath>(areatest::xml("<s/>"), rt::String("data/"));
  h->run(*areatest::xml("<x><set id='seen' value='flag()'/><wait/><set id='late' value='1'/></x>"));
  // The child script shares the variables and waits on its own.
  EXPECT_FALSE(h->vars->get(rt::String("seen")).isNull());
  // The variable was found to be set just before, so false is the stored answer of flag() and not
  // a missing value.
  EXPECT_FALSE(h->vars->get(rt::String("seen")).toBool());
  // The child script stopped at its wait, before the second set. Nothing here advances it.
  EXPECT_TRUE(h->vars->get(rt::String("late")).isNull());
}

TEST_F(NPCEventHandlerWindowsTest, CommonAttributesAreReadBeforeTheTypeWithTheirFallbacks) {
  // Every common expression runs, in order, even for a type that opens
  // nothing; the script then goes on at once.
  run("<window titleMutable=\"note('title')\" includeStorehouse=\"note('store')\" fuelable=\"note('fuel')\" "
      "type='nonsense'/><action>note('after')</action>");
  // The notes follow the order title, storehouse, fuel, although the type names no window. "after"
  // shows that the script did not stop.
  EXPECT_EQ(notes, (std::vector<std::string>{"title", "store", "fuel", "after"}));
  notes.clear();
  struct Case {
    const char* element;
    int errors;
  };
  // Three broken expressions make three reports and still don't prevent the quest log from
  // opening. "Quests" with a capital opens nothing, so types are matched by case.
  for (Case c : {Case{"<window titleMutable='1 +' includeStorehouse='nope()' fuelable='x(' type='quests'/>", 3},
                 Case{"<window title='>>Plain' type='nonsense'/>", 0}, Case{"<window/>", 0},
                 Case{"<window type='Quests'/>", 0}, Case{"<window id='nowhere' type='quests'/>", 0}}) {
    // Cleared for each case, so that the error count below belongs to this element alone.
    areatest::logLines().clear();
    auto h = handler("<s/>");
    const bool waits = h->showWindow(*areatest::xml(c.element));
    EXPECT_EQ(scriptErrors(), c.errors) << c.element;
    // Only the quest log of the first case opens; the id of the last names
    // no window, so that one opens nothing although its type would.
    EXPECT_EQ(waits, c.errors == 3) << c.element;
    if (waits) closeWindow(topOf(2));
  }
}

TEST_F(NPCEventHandlerWindowsTest, EachPanelTypeWaitsOnItsLayerAndResumesOnceWhenClosed) {
  auto who = rt::cast<mining::Player>(player);
  // The nav case looks this system up by id in its expression, so it has to be defined before the
  // loop.
  areatest::AreaFixture::defineSystem("<system id='dunes'/>");
  struct Case {
    const char* element;
    const char* cls;
    int layer;
  };
  // Panels go to layer 2 unless layer is exactly "top", which means 3; "Top" is not recognised and
  // stays on 2. The nav panel uses layer 3 without being asked.
  for (Case c : {Case{"<window type='quests'/>", "com.tamsinvoll.mining.ui.QuestLog", 2},
                 Case{"<window type='quests' layer='top'/>", "com.tamsinvoll.mining.ui.QuestLog", 3},
                 Case{"<window type='quests' layer='Top'/>", "com.tamsinvoll.mining.ui.QuestLog", 2},
                 Case{"<window type='map'/>", "com.tamsinvoll.mining.ui.MapWindow", 2},
                 Case{"<window type='nav' system='SolarSystem.get(\"dunes\")'/>", "com.tamsinvoll.mining.ui.SolarSystemNav", 3},
                 Case{"<window type='contacts'/>", "com.tamsinvoll.mining.ui.ContactList", 2},
                 Case{"<window type='character'/>", "com.tamsinvoll.mining.ui.CharacterColorWindow", 2},
                 Case{"<window type='xml' layout='grid'/>", "com.tamsinvoll.mining.ui.XmlWindow", 2},
                 Case{"<window type='options'/>", "com.tamsinvoll.mining.ui.Options", 2},
                 Case{"<window type='skill'/>", "com.tamsinvoll.mining.ui.SkillWindow", 2},
                 Case{"<window type='stats'/>", "com.tamsinvoll.mining.ui.StatsWindow", 2},
                 Case{"<window type='inventory'/>", "com.tamsinvoll.mining.ui.WeightInventoryWindow", 2},
                 Case{"<window type='equipment'/>", "com.tamsinvoll.mining.ui.PlayerEquipment", 2}}) {
    notes.clear();
    // The trailing action is the probe: its note appears once the script has passed the window.
    run(std::string(c.element) + "<action>note('after')</action>");
    EXPECT_TRUE(notes.empty()) << c.element << ": the script waits";
    auto w = topOf(c.layer);
    ASSERT_EQ(classOf(w), c.cls) << c.element;
    // The windows slide in first and out again before they close.
    model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
    closeWindow(w);
    // Closing only starts the slide out. The script resumes when it has finished, so checking the
    // notes before this would be too early.
    model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
    EXPECT_EQ(notes, std::vector<std::string>{"after"}) << c.element;
    // w still holds the window after it left its layer, so close can be called on it again. A
    // handler that resumed twice would add a second "after".
    closeWindow(w);  // a second closing resumes nothing
    EXPECT_EQ(notes.size(), 1u) << c.element;
  }
  static_cast<void>(who);
}

TEST_F(NPCEventHandlerWindowsTest, TitlesOfThePanelsAndTheirDefaults) {
  // With this array in place the opened maps can be read after they have closed, in the order in
  // which they opened.
  mining::ui::MapWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::MapWindow>>>();
  auto vars = scriptVars();
  // A leading ">>" marks literal text: the variable holds an observable text that reads "Live".
  vars->set(rt::String("t"), rt::Dynamic(orvex::common::Lang::getTextFromTitle(rt::String(">>Live"))));
  vars->set(rt::String("plain"), rt::Dynamic(rt::String("no text")));
  // The four maps stand in one script, so each opens when the one before it has closed. They cover
  // no title, a literal title, an observable title, and an expression that gives a plain string.
  run("<window type='map'/><window type='map' title='>>Hills'/><window type='map' titleMutable='t'/>"
      "<window type='map' titleMutable='plain' title='>>Unread'/>",
      vars);
  // Each waits: close them one by one (the newest first is on top).
  for (int i = 0; i < 4; ++i) {
    auto w = topOf(2);
    model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
    closeWindow(w);
    model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
  }
  // Four records prove that each closing let the next window open. The indices below follow the
  // order of the elements.
  ASSERT_EQ(mining::ui::MapWindow::opened->length(), 4);
  EXPECT_EQ(text(firstText(mining::ui::MapWindow::opened->get(0))), langText("item.names", "map"));
  EXPECT_EQ(text(firstText(mining::ui::MapWindow::opened->get(1))), "Hills");
  EXPECT_EQ(text(firstText(mining::ui::MapWindow::opened->get(2))), "Live");
  // An expression that gives no observable text is no title; "title" is
  // not read then.
  EXPECT_EQ(text(firstText(mining::ui::MapWindow::opened->get(3))), langText("item.names", "map"));
  run("<window type='contacts'/><window type='character'/>");
  auto contacts = rt::as<mining::ui::ContactList>(topOf(2));
  ASSERT_TRUE(contacts);
  EXPECT_EQ(text(lastText(contacts)), langText("common", "contact_list"));
  model_test::settle(contacts);
  closeWindow(contacts);
  model_test::settle(contacts);
  // Closing the contact list resumed the script, which ran straight on to the character window.
  EXPECT_EQ(classOf(topOf(2)), "com.tamsinvoll.mining.ui.CharacterColorWindow");
  auto looks = topOf(2);
  // The title tab is the window's last text.
  EXPECT_EQ(text(lastText(looks)), langText("create.character", "title"));
  closeWindow(looks);
}

TEST_F(NPCEventHandlerWindowsTest, TheMapNeedsAnAreaAndCentresOnThePlayer) {
  mining::ui::MapWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::MapWindow>>>();
  auto vars = scriptVars();
  vars->set(rt::String("other"), rt::Dynamic(field));
  vars->set(rt::String("num"), rt::Dynamic(3));
  auto h = handler("<s/>", vars);
  // An area attribute that gives no area opens nothing. This holds for a number as well as for an
  // expression that fails.
  EXPECT_FALSE(h->showWindow(*areatest::xml("<window type='map' area='num'/>")));
  EXPECT_FALSE(h->showWindow(*areatest::xml("<window type='map' area='broken('/>")));
  // Takes away the handler's own area, so an element without the attribute has nothing to show and
  // must report it.
  h->area = nullptr;
  areatest::logLines().clear();
  EXPECT_FALSE(h->showWindow(*areatest::xml("<window type='map'/>"))) << "no area to show";
  EXPECT_EQ(areatest::AreaFixture::loggedCount("map window: missing \"area\"; nothing opened"), 1u);
  EXPECT_TRUE(mining::ui::MapWindow::opened->length() == 0);
  // The attribute alone is enough: the map opens although the handler's area is still null.
  ASSERT_TRUE(h->showWindow(*areatest::xml("<window type='map' area='other'/>")));
  auto map = mining::ui::MapWindow::opened->get(0);
  // The picture's first tile floor is the area's, placed at minus the view's
  // corner: the view is centred on the player, half a tile up, on the grid.
  rt::Ref<tiles::render::FloorRenderer> floor;
  // The floor sits two levels down, inside a clipping sprite. Both loops stop at the first one
  // found.
  for (int32_t i = 0; i < map->get_numChildren() && !floor; ++i)
    if (auto clip = rt::as<orvexfl::ScissorSprite>(map->getChildAt(i)))
      for (int32_t j = 0; j < clip->get_numChildren() && !floor; ++j)
        floor = rt::as<tiles::render::FloorRenderer>(clip->getChildAt(j));
  ASSERT_TRUE(floor);
  // The cast turns the field into its TileMap base first, so that both sides compare as pointers
  // to the same type.
  EXPECT_EQ(floor->map.get(), static_cast<tiles::TileMap*>(field.get()));
  auto b = rt::cast<mining::world::BaseObject>(player)->getBounds();
  // 8 is half of a 16 pixel tile, taken off because the view aims a little above the player's
  // middle.
  const double cx = b->x + b->width / 2, cy = b->y + b->height / 2 - 8;
  // 432 and 224 are the distances from the view's corner to its centre. The corner is rounded to
  // the nearest multiple of 4: with cx at 501 it is 69 / 4 + 0.5 = 17.75, floored to 17, so 68;
  // with cx at 502 it is 72.
  EXPECT_DOUBLE_EQ(-floor->get_x(), 4 * std::floor((cx - 432) / 4 + 0.5));
  EXPECT_DOUBLE_EQ(-floor->get_y(), 4 * std::floor((cy - 224) / 4 + 0.5));
  map->close();
}

TEST_F(NPCEventHandlerWindowsTest, PanelsOfThePlayerNeedAGamePlayer) {
  for (const char* type : {"inventory", "character", "equipment", "skill", "stats"}) {
    auto h = handler("<s/>");
    // A sprite is a valid object to run a script for but is no mining::Player, so the panels that
    // show player data must refuse it.
    h->player = rt::make<lerps::LerpSpriteFL>();  // a script run for something else
    areatest::logLines().clear();
    EXPECT_FALSE(h->showWindow(*areatest::xml(std::string("<window type='") + type + "'/>"))) << type;
    // The report begins with the type as written in the element, and exactly one is expected for
    // each refusal.
    EXPECT_EQ(areatest::AreaFixture::loggedCount(std::string(type) + " window: missing \"player\"; nothing opened"),
              1u);
  }
}

TEST_F(NPCEventHandlerWindowsTest, XmlWindowsTakeTheirDefinitionAndEveryAttribute) {
  mining::ui::XmlWindow::opened = rt::make<rt::Array<rt::Ref<mining::ui::XmlWindow>>>();
  // The handler looks ids up in this map. It is static, and TearDown sets it back to null.
  orvexfl::adv::ModHandler::windows = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  // The definition's own "set" works on the opening script's variables.
  auto definition = rt::make<orvexfl::XmlPath>(
      areatest::xml("<window id='board' width='40' height='20'><set id='built' value='\"board\"'/></window>"),
      rt::String("mods/x/"));
  orvexfl::adv::ModHandler::windows->set(rt::String("board"), definition);
  auto h = handler("<s/>");
  // An id wins over any type; "animate" "false" alone turns the animation off.
  ASSERT_TRUE(h->showWindow(*areatest::xml("<window id='board' type='quests' animate='false' mood='calm'/>")));
  // Without an id the element is its own definition, so its set child runs. "no" is not "false",
  // so this window keeps its animation.
  ASSERT_TRUE(h->showWindow(*areatest::xml("<window type='xml' animate='no'><set id='inline' value='2'/></window>")));
  EXPECT_FALSE(h->showWindow(*areatest::xml("<window id='missing'/>")));
  // Two records for three calls: the unknown id created no window at all.
  ASSERT_EQ(mining::ui::XmlWindow::opened->length(), 2);
  auto byId = mining::ui::XmlWindow::opened->get(0);
  // The set inside the definition ran while the window was being built and wrote to the variables
  // of the script that opened it.
  EXPECT_EQ(h->vars->get(rt::String("built")).toString().std(), "board");
  EXPECT_EQ(byId->__width, 40);
  EXPECT_EQ(byId->closePosY, 144) << "closing slides to 144";
  EXPECT_FALSE(byId->tracks) << "no slide in";
  EXPECT_TRUE(byId->isModal && byId->darken);
  // The window receives the whole attribute list, including id, type and animate, which are also
  // used for opening it.
  for (const char* name : {"id", "type", "animate", "mood"})
    EXPECT_FALSE(rt::Reflect::field(byId->params, rt::Atom(name)).isNull()) << name;
  EXPECT_EQ(rt::Reflect::field(byId->params, rt::Atom("mood")).toString().std(), "calm");
  auto inline_ = mining::ui::XmlWindow::opened->get(1);
  EXPECT_TRUE(inline_->tracks) << "it slides in";
  EXPECT_EQ(h->vars->get(rt::String("inline")).toInt(), 2);
  EXPECT_EQ(rt::Reflect::field(inline_->params, rt::Atom("type")).toString().std(), "xml");
  byId->close();
  inline_->close();
}

TEST_F(NPCEventHandlerWindowsTest, AnXmlWindowThatCannotBeBuiltOpensNothingAndTheScriptGoesOn) {
  areatest::logLines().clear();
  // This list cannot be built, so the window fails during construction and the error must not stop
  // the script.
  run("<window type='xml'><list rows='2'/></window><action>note('after')</action>");
  // The note is there although nothing was closed, so the script did not wait for a window that
  // never opened.
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  bool reported = false;
  for (const std::string& l : areatest::logLines()) reported |= l.find("Window Error: xml: ") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(NPCEventHandlerWindowsTest, AFunctionButtonClosesTheWindowAndRunsItsChildrenFirst) {
  // Each function button adds a record with its label, its window and the button itself, which is
  // how the test gets at them.
  mining::world::ItemObject::collected = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
  run("<window type='quests'><functionButton><action>note('button')</action></functionButton>"
      "<functionButton title='>>Take'/><action>note('answer')</action></window><action>note('after')</action>");
  auto& rec = mining::world::ItemObject::collected;
  ASSERT_EQ(rec->length(), 2);
  // A button without a title takes the label for collecting; the second one brings its own.
  EXPECT_EQ(text(rec->get(0)->get("label").as<orvex::common::mutables::Mutable>()), langText("actions", "collect"));
  EXPECT_EQ(text(rec->get(1)->get("label").as<orvex::common::mutables::Mutable>()), "Take");
  EXPECT_EQ(rec->get(0)->get("window").as<rt::Object>().get(), topOf(2).get());
  auto log = lastOn<mining::ui::QuestLog>(2);
  // Press only once the log has arrived. A second settle after the press lets it slide out, which
  // is when the script continues.
  model_test::settle(log);  // the log slides in and out
  rec->get(0)->get("button").as<mining::ui::TextButton>()->press();
  model_test::settle(log);
  // The button's children, then what follows the window; the window
  // element's own children do not run.
  EXPECT_EQ(notes, (std::vector<std::string>{"button", "after"}));
  EXPECT_FALSE(lastOn<mining::ui::QuestLog>(2));
}

TEST_F(NPCEventHandlerWindowsTest, OnlyAFuelHolderMovesTheWindowAndGetsAGauge) {
  // A real structure with a fuel store of 50, so the window gets a value that does hold fuel.
  auto info = objects_test::structureInfo("<structure id='burner' type='fuelable' maxFuel='50' width='32' height='32'/>");
  auto vars = scriptVars();
  vars->set(rt::String("stove"), rt::Dynamic(info->create(0, 0)));
  vars->set(rt::String("thing"), rt::Dynamic(rt::make<lerps::LerpSpriteFL>()));
  // The same window without, with a value that burns nothing, and with a
  // fuel holder: only the last moves 50 pixels left and carries a gauge.
  std::vector<double> xs;
  std::vector<bool> gauges;
  for (const char* fuel : {"", " fuelable='thing'", " fuelable='stove'"}) {
    run(std::string("<window type='options'") + fuel + "/>", vars);
    auto w = rt::as<mining::ui::Options>(topOf(2));
    ASSERT_TRUE(w) << fuel;
    // The position is read after the slide in; before that, x could be a passing value and the
    // comparison below would mean nothing.
    model_test::settle(w);
    xs.push_back(w->get_x());
    bool gauge = false;
    // The gauge is looked for among the window's direct children, and one match is enough.
    for (int32_t i = 0; i < w->get_numChildren(); ++i) gauge |= static_cast<bool>(rt::as<mining::ui::Fuel>(w->getChildAt(i)));
    gauges.push_back(gauge);
    w->close();
    model_test::settle(w);
  }
  EXPECT_EQ(xs[1], xs[0]);
  // The first pass, without fuel, is the baseline, so the test doesn't depend on where the window
  // normally stands.
  EXPECT_EQ(xs[2], xs[0] - 50);
  EXPECT_EQ(gauges, (std::vector<bool>{false, false, true}));
}

TEST_F(NPCEventHandlerWindowsTest, AContactRunsTheCallItsVariableHolds) {
  auto who = rt::cast<mining::Player>(player);
  // A contact pairs its id with the name of the script variable that holds its call.
  auto miner = rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("miner")), rt::Dynamic(rt::String("callMiner")));
  // No variable called "nobody" is set, so this contact can be chosen but has nothing to run.
  auto ghost = rt::make<orvex::common::Pair>(rt::Dynamic(rt::String("ghost")), rt::Dynamic(rt::String("nobody")));
  who->state->contacts = rt::make<rt::Array<rt::Ref<orvex::common::Pair>>>();
  who->state->contacts->push(miner);
  who->state->contacts->push(ghost);
  auto vars = scriptVars();
  // The call is an XML element whose children are run when the contact is chosen.
  vars->set(rt::String("callMiner"), rt::Dynamic(areatest::xml("<c><action>note('hello')</action></c>")));
  auto chooseIn = [&](const rt::Ref<orvex::common::Pair>& contact) {
    auto list = rt::as<mining::ui::ContactList>(topOf(2));
    // ASSERT_TRUE leaves only this lambda, not the test, so a missing list also shows up in the
    // notes checked after the call.
    ASSERT_TRUE(list);
    model_test::settle(list);
    list->onSelect(rt::Dynamic(contact));
    model_test::settle(list);
  };
  run("<window type='contacts'/><action>note('after')</action>", vars);
  chooseIn(miner);
  // The call's children come first; the script that opened the list resumes after them.
  EXPECT_EQ(notes, (std::vector<std::string>{"hello", "after"}));
  notes.clear();
  run("<window type='contacts'/><action>note('after')</action>", vars);
  chooseIn(ghost);
  EXPECT_EQ(notes, std::vector<std::string>{"after"}) << "a contact without a call only closes the list";

  // A list that has been chosen from answers no more, also while it slides
  // away: the call is not entered again into the script, which then waits
  // on a later window.
  notes.clear();
  run("<window type='contacts'/><window type='quests'/><action>note('after')</action>", vars);
  auto list = rt::as<mining::ui::ContactList>(topOf(2));
  ASSERT_TRUE(list);
  model_test::settle(list);
  list->onSelect(rt::Dynamic(miner));
  // Chosen again before the list has slid out. One "hello" below shows that the second choice was
  // ignored.
  list->onSelect(rt::Dynamic(miner));
  model_test::settle(list);
  EXPECT_EQ(notes, std::vector<std::string>{"hello"});
  // The list is gone and the script now waits on the quest log. An answer accepted here would
  // resume it too early and take the place of the log's closing.
  list->onSelect(rt::Dynamic(miner));
  EXPECT_EQ(classOf(topOf(2)), "com.tamsinvoll.mining.ui.QuestLog");
  auto log = rt::as<mining::ui::QuestLog>(topOf(2));
  model_test::settle(log);  // the log slides in and out
  closeWindow(log);
  model_test::settle(log);
  EXPECT_EQ(notes, (std::vector<std::string>{"hello", "after"}));
}

TEST_F(NPCEventHandlerWindowsTest, TheLooksChangeOnlyWhenConfirmed) {
  auto who = rt::cast<mining::Player>(player);
  who->colors = rt::make<rt::StringMap<int32_t>>();
  who->colors->set(rt::String("hair"), 1);
  // Cancelling comes first on purpose: hair must still be 1 in the second pass, where the check
  // before confirming expects the old value again.
  for (bool confirm : {false, true}) {
    run("<window type='character'/>");
    auto w = rt::as<mining::ui::CharacterColorWindow>(topOf(2));
    ASSERT_TRUE(w);
    w->colors->set(rt::String("hair"), 7);
    EXPECT_EQ(who->colors->get(rt::String("hair")), 1) << "the window edits a copy";
    if (confirm)
      w->ok();
    else
      w->close();
    // Closing keeps 1, while ok writes the edited 7 back to the player. This is checked without
    // settling, so the colours change at once.
    EXPECT_EQ(who->colors->get(rt::String("hair")), confirm ? 7 : 1);
  }
}

TEST_F(NPCEventHandlerWindowsTest, NavigationAnswersOnceAndCancellingGoesOn) {
  areatest::AreaFixture::definePlanet("<planet id='dune'/>");
  // The system refers to the planet by id and gives it the name "Dune", which the script reads as
  // planetName.
  auto dunes = areatest::AreaFixture::defineSystem("<system id='dunes'><planet id='dune' name='>>Dune'/></system>");
  auto vars = scriptVars();
  vars->set(rt::String("dunes"), rt::Dynamic(dunes));
  run("<window type='nav' system='dunes'><action>note(planetName)</action></window><action>note('after')</action>",
      vars);
  auto nav = rt::as<mining::ui::SolarSystemNav>(topOf(3));
  ASSERT_TRUE(nav);
  model_test::settle(nav);
  nav->onSelect(rt::Dynamic(dunes->planets->get(0)));
  EXPECT_TRUE(notes.empty());  // the answer waits for the fade-out
  model_test::settle(nav);
  // The window's children are the answer and run with the chosen planet's name; what follows the
  // window comes after them.
  EXPECT_EQ(notes, (std::vector<std::string>{"Dune", "after"}));
  notes.clear();
  run("<window type='nav' system='dunes'><action>note('picked')</action></window><action>note('after')</action>", vars);
  nav = rt::as<mining::ui::SolarSystemNav>(topOf(3));
  model_test::settle(nav);
  nav->onCancel();
  model_test::settle(nav);
  // Cancelling skips the window's children, so "picked" is missing, but the waiting script still
  // continues.
  EXPECT_EQ(notes, std::vector<std::string>{"after"});
  notes.clear();
  // Without a system (none named, or a value that is no system) the window
  // still opens on layer 3 with none, and the script waits for it to close.
  for (const char* element : {"<window type='nav'>", "<window type='nav' system='nothing'>"}) {
    SCOPED_TRACE(element);
    notes.clear();
    // The strings in the loop are opening tags only; the closing tag is added here after the child
    // action.
    run(std::string(element) + "<action>note('picked')</action></window><action>note('after')</action>");
    EXPECT_TRUE(notes.empty()) << "the script waits for the window";
    nav = rt::as<mining::ui::SolarSystemNav>(topOf(3));
    ASSERT_TRUE(nav && nav->get_parent());
    EXPECT_FALSE(nav->system);
    model_test::settle(nav);
    nav->onCancel();
    model_test::settle(nav);
    EXPECT_EQ(notes, std::vector<std::string>{"after"});
  }
}

TEST_F(NPCEventHandlerWindowsTest, ClosedPanelsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  for (const char* element :
       {"<window type='quests'><functionButton/></window>", "<window type='map'/>", "<window type='contacts'/>",
        "<window type='character'/>", "<window type='xml'/>", "<window type='nav'/>", "<window type='options'/>",
        "<window type='skill'/>", "<window type='stats'/>", "<window type='inventory'/>",
        "<window type='equipment'/>"}) {
    SCOPED_TRACE(element);
    auto once = [&] {
      run(std::string(element) + "<action>note('done')</action>");
      // The nav panel opens on layer 3 and the others on 2, so the upper layer is tried first.
      auto w = topOf(3) ? topOf(3) : topOf(2);
      model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
      closeWindow(w);
      // The window must finish sliding out before the round ends, or it would still be alive when
      // objects are counted.
      model_test::settle(rt::as<lerps::LerpSpriteBase>(w));
      EXPECT_EQ(notes, std::vector<std::string>{"done"});
      notes.clear();
      // Each round has to leave things as it found them. Console lines or notes kept from one
      // round would look like growth.
      orvexfl::DeveloperConsole::clear();
    };
    testsupport::expectNoLiveGrowth(once);
  }
}

}  // namespace
