// The contact list: one row per contact, five visible at a time; rows of
// definitions show their label, unknown and empty ids give blank rows that
// still work; choosing enters the procedure the way "run" does (suspending
// the current block, or not when there is none), only for an XML procedure,
// and acts once, also during the close slide; the close button enters
// nothing; hovering only changes the row's look; nothing stays alive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Controller.hpp"
#include "mining/MainFixture.hpp"
#include "mining/MyController.hpp"
#include "mining/support/StageKeys.hpp"
#include "mining/ui/ContactButton.hpp"
#include "mining/ui/ContactList.hpp"
#include "mining/ui/MyFormattedText.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::ui::ContactButton;
using mining::ui::ContactList;
using orvex::common::Pair;
using orvexfl::events::EventHandler;

// Fixture that opens a real contact list against an event handler and checks which block the
// handler would run next. A contact pairs an object id, which decides the row's label, with a
// procedure name, which is looked up in vars when the row is chosen. A found procedure becomes the
// handler's current block, and a block that was running goes onto its stack. That happens at the
// click, while the close callback counted in closes comes only after the slide out. Time passes
// only through frame, so tests must step it before they check that a list has gone.
class ContactListTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    areatest::AreaFixture::begin();
    start();
    // Makes "miner" the one id these tests can count on as known, while "ghost" is left undefined
    // on purpose.
    mining::world::ObjectInfo::loadInfo(rt::make<mining::world::ObjectInfo>(
        rt::String("miner"), 0, rt::make<orvexfl::XmlPath>(areatest::xml("<object id='miner'/>"), rt::String(""))));
    vars = rt::make<rt::DynStringMap>();
    // The handler shares this map with the fixture, so procedures stored after SetUp are still
    // found when a row is chosen.
    handler = rt::make<EventHandler>(rt::Dynamic(), nullptr, vars);
  }
  void TearDown() override {
    // The handler and its variables are let go first, and then the fixtures are ended in the
    // reverse order of SetUp.
    handler = nullptr;
    vars = nullptr;
    areatest::AreaFixture::end();
    MainFixture::TearDown();
  }

  static rt::Ref<Pair> contact(const char* id, const char* procedure) {
    return rt::make<Pair>(rt::Dynamic(rt::String(id)), rt::Dynamic(rt::String(procedure)));
  }
  // The list of the contacts, on layer 2, standing after its slide in; its
  // close callback counts.
  rt::Ref<ContactList> open(const std::vector<rt::Ref<Pair>>& contacts) {
    auto a = rt::make<rt::Array<rt::Ref<Pair>>>();
    for (const auto& c : contacts) a->push(c);
    auto w = rt::make<ContactList>(rt::Ref<rt::Object>(mining::Main::getContainer()), handler,
                                   rt::Dynamic(a->iterator()),
                                   orvex::common::Lang::getText(rt::String("common"), rt::String("contact_list")));
    w->onClose = rt::fn([this]() { ++closes; });
    mining::Main::getContainer()->addDisplay(w, 2);
    // Steps past the slide in, because a click during it is ignored. The closes counter is not
    // reset here, so a test that opens several lists sets it back to 0 itself.
    frame(12);
    return w;
  }
  static std::vector<rt::Ref<ContactButton>> rows(const rt::Ref<ContactList>& w) {
    std::vector<rt::Ref<ContactButton>> out;
    auto grid = w->list->list;
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto b = rt::as<ContactButton>(grid->getChildAt(i))) out.push_back(b);
    return out;
  }
  // Gives null when the row has no label, which is how the tests recognise a blank row.
  static rt::Ref<mining::ui::MyFormattedText> labelOf(const rt::Ref<ContactButton>& row) {
    for (int32_t i = 0; i < row->get_numChildren(); ++i)
      if (auto t = rt::as<mining::ui::MyFormattedText>(row->getChildAt(i))) return t;
    return nullptr;
  }
  // The procedure "id" as the "procedure" element stores it: a view of the element.
  void procedure(const char* id, const char* body) {
    vars->set(rt::String(id),
              rt::Dynamic(rt::make<orvexfl::XmlPath>(
                  areatest::xml(std::string("<procedure id='") + id + "'>" + body + "</procedure>"), rt::String(""))));
  }
  // The element names the handler's current block gives.
  std::vector<std::string> curNames() {
    // Reading uses the block up, because next moves it forward, so a second call on the same block
    // would find nothing. The limit of 20 ends the loop even if a block never runs out, and an
    // entry that is not an element shows up as "?".
    std::vector<std::string> out;
    for (int i = 0; i < 20 && !handler->cur.isNull() && rt::Reflect::callField(handler->cur, "hasNext", {}).toBool();
         ++i) {
      auto x = rt::Reflect::callField(handler->cur, "next", {}).as<orvexfl::XmlPath>();
      out.push_back(x ? x->xml->get_nodeName().std() : std::string("?"));
    }
    return out;
  }

  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<EventHandler> handler;
  int closes = 0;
};

TEST_F(ContactListTest, OneRowPerContactFiveVisible) {
  // Lines logged earlier would spoil the count of reports at the end of this test.
  areatest::logLines().clear();
  std::vector<rt::Ref<Pair>> contacts{contact("miner", "a"), contact("ghost", "b"), contact("", "c"),
                                      contact("miner", "d"), contact("miner", "e"), contact("miner", "f")};
  auto w = open(contacts);
  auto r = rows(w);
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(w->list->viewportHeight, 5 * 16) << "90 / 16 rows, rounded down";
  for (size_t i = 0; i < r.size(); ++i) {
    // The row must hold the very same pair, not an equal copy, since it is what the list gets back
    // when the row is chosen.
    EXPECT_EQ(r[i]->item.get(), contacts[i].get());
    EXPECT_EQ(r[i]->getPos()->width, 160);
    EXPECT_EQ(r[i]->getPos()->height, 16);
  }
  // A label only for a known definition.
  EXPECT_TRUE(labelOf(r[0]));
  EXPECT_FALSE(labelOf(r[1]));
  EXPECT_FALSE(labelOf(r[2]));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Object found: ghost"));
  EXPECT_FALSE(areatest::AreaFixture::loggedPrefix("No Object found: \n")) << "an empty id is no report";
  int reports = 0;
  // A match at position 0 means the line starts with the text, and each such line adds one. Six
  // contacts give a single report, from "ghost"; the empty id gives none.
  for (const std::string& l : areatest::logLines()) reports += l.rfind("No Object found", 0) == 0;
  EXPECT_EQ(reports, 1);
  // Blank rows still report.
  r[1]->onClick();
  // The choice counts even though no procedure "b" is stored, so isChosen tells that a row was
  // taken, not that a procedure was entered.
  EXPECT_TRUE(w->isChosen());
}

TEST_F(ContactListTest, ChoosingEntersTheProcedureAsRunDoes) {
  procedure("callMiner", "<first/><second/>");
  struct Case {
    bool withCur;
    const char* procedureName;
    size_t stacked;
    std::vector<std::string> next;
  };
  // The first two cases enter the procedure, and only the one with a running block puts something
  // on the stack. In the last two the name is unknown or holds plain text instead of an element,
  // so the running block stays and still gives "after".
  for (const Case& c : {Case{true, "callMiner", 1, {"first", "second"}}, Case{false, "callMiner", 0, {"first", "second"}},
                        Case{true, "nobody", 0, {"after"}}, Case{true, "text", 0, {"after"}}}) {
    vars->set(rt::String("text"), rt::Dynamic(rt::String("<first/>")));
    handler->stack = nullptr;
    // A new block is made for each case, because curNames uses up the one it reads.
    handler->cur = c.withCur ? rt::Dynamic(rt::make<orvexfl::ENode>(
                                   rt::Dynamic(areatest::xml("<s><after/></s>")->elements()), rt::String("")))
                             : rt::Dynamic();
    // Kept so that the stack can be checked for this exact block, which is where the handler has
    // to return after the procedure.
    const rt::Dynamic before = handler->cur;
    closes = 0;
    auto w = open({contact("miner", c.procedureName)});
    rows(w)[0]->onClick();
    // The stack may still be null when nothing was suspended, and that counts as 0.
    EXPECT_EQ(handler->stack ? static_cast<size_t>(handler->stack->length()) : 0u, c.stacked) << c.procedureName;
    if (c.stacked) { EXPECT_EQ(handler->stack->get(0), before); }
    EXPECT_EQ(curNames(), c.next) << c.procedureName;
    EXPECT_EQ(closes, 0) << "the list slides away first";
    frame(12);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w->get_parent());
  }
}

TEST_F(ContactListTest, AChoiceActsOnce) {
  procedure("callMiner", "<first/>");
  // A running block is needed here, because a second entry would show as a second item on the
  // stack.
  handler->cur = rt::Dynamic(
      rt::make<orvexfl::ENode>(rt::Dynamic(areatest::xml("<s><after/></s>")->elements()), rt::String("")));
  auto w = open({contact("miner", "callMiner")});
  auto row = rows(w)[0];
  row->onClick();
  // Pressed again while the list slides away, and again once it is gone.
  frame(3);
  row->onClick();
  // Calls the list directly, past the row's button, so the guard against a second choice has to be
  // in the list and not only in the row.
  w->onSelect(rt::Dynamic(row->item));
  frame(12);
  // The list has left the stage, but the test still holds the row, so a late click can reach it
  // and must do nothing.
  row->onClick();
  ASSERT_TRUE(handler->stack);
  EXPECT_EQ(handler->stack->length(), 1);
  EXPECT_EQ(curNames(), std::vector<std::string>{"first"});
  EXPECT_EQ(closes, 1);
}

TEST_F(ContactListTest, TheCloseButtonEntersNothingAndLaterChoicesAreIgnored) {
  procedure("callMiner", "<first/>");
  auto w = open({contact("miner", "callMiner")});
  // Closing uses up the list just as a choice does: the click that follows during the slide finds
  // the procedure stored but does not enter it.
  w->close();
  rows(w)[0]->onClick();
  frame(12);
  EXPECT_TRUE(handler->cur.isNull());
  EXPECT_FALSE(handler->stack);
  EXPECT_EQ(closes, 1);
}

TEST_F(ContactListTest, AChoiceWhileTheListSlidesInIsIgnored) {
  procedure("callMiner", "<first/>");
  auto a = rt::make<rt::Array<rt::Ref<Pair>>>();
  a->push(contact("miner", "callMiner"));
  // Built by hand because open waits until the slide in is over, and this test needs to click
  // before that.
  auto w = rt::make<ContactList>(rt::Ref<rt::Object>(mining::Main::getContainer()), handler,
                                 rt::Dynamic(a->iterator()), nullptr);
  mining::Main::getContainer()->addDisplay(w, 2);
  frame(2);
  rows(w)[0]->onClick();
  EXPECT_FALSE(w->isChosen());
  EXPECT_TRUE(handler->cur.isNull());
  frame(12);
  // The early click must be ignored without counting as the choice, so the same row still works
  // once the list stands.
  rows(w)[0]->onClick();
  EXPECT_TRUE(w->isChosen());
  EXPECT_EQ(curNames(), std::vector<std::string>{"first"});
  frame(12);
}

TEST_F(ContactListTest, KeysAndTheGamepadMoveAVisibleFocusAndChooseOnce) {
  rt::Ref<controls::Controller> controller;
  // Creates a controller only if none exists, and holds it in a local reference until the end of
  // the test.
  if (!controls::Controller::instance) controller = rt::create<mining::MyController>(rt::Ref<platform::SharedObject>());
  procedure("callSmith", "<first/>");
  // Of these three only "callSmith" is stored, so reading "first" later proves that the second row
  // was chosen. Its empty id also shows that a blank row can take the focus.
  auto w = open({contact("miner", "callMiner"), contact("", "callSmith"), contact("miner", "callCook")});
  auto r = rows(w);
  ASSERT_EQ(r.size(), 3u);
  // The first row holds the focus from the start, and shows it.
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(r[0].get()));
  EXPECT_TRUE(r[0]->hover->get_visible());
  // Keyboard: down moves the focus (its look goes with it), Enter chooses.
  playertest::StageKeys keys;
  keys.keyDown(40);
  keys.releaseKeys();
  EXPECT_EQ(w->clickables->selected.get(), static_cast<rt::Object*>(r[1].get()));
  EXPECT_TRUE(r[1]->hover->get_visible());
  EXPECT_FALSE(r[0]->hover->get_visible());
  keys.keyDown(13);
  keys.releaseKeys();
  // A second Enter that got through would show in closes, which has to be 1 after the slide.
  keys.keyDown(13);  // again while it slides away
  keys.releaseKeys();
  EXPECT_EQ(curNames(), std::vector<std::string>{"first"});
  frame(12);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(w->get_parent());

  // Gamepad: the controller's logical actions; up from the first row wraps to the last.
  closes = 0;
  // Uses a different element from the keyboard part, so a block left over from there cannot pass
  // for this choice.
  procedure("callCook", "<cook/>");
  auto g = open({contact("miner", "callMiner"), contact("miner", "callCook")});
  // With two rows, going up from row 0 lands on row 1, the last one.
  controls::Controller::instance->press(rt::String("up"), -1);
  controls::Controller::instance->release(rt::String("up"), -1);
  EXPECT_EQ(g->clickables->selected.get(), static_cast<rt::Object*>(rows(g)[1].get()));
  EXPECT_TRUE(rows(g)[1]->hover->get_visible());
  controls::Controller::instance->press(rt::String("select"), -1);
  controls::Controller::instance->release(rt::String("select"), -1);
  EXPECT_EQ(curNames(), std::vector<std::string>{"cook"});
  frame(12);
  EXPECT_EQ(closes, 1);
  controller = nullptr;
}

TEST_F(ContactListTest, HoveringOnlyChangesTheRowsLook) {
  auto w = open({contact("miner", "a")});
  auto row = rows(w)[0];
  ASSERT_TRUE(row->hover);
  row->onHover(true);
  EXPECT_TRUE(row->hover->get_visible());
  row->onHover(false);
  EXPECT_FALSE(row->hover->get_visible());
  // Hovering must not count as a choice, or the row would be dead before anyone clicked it.
  EXPECT_FALSE(w->isChosen());
  EXPECT_TRUE(w->isEnabled(rt::Dynamic(row->item)));
  w->close();
  frame(12);
  EXPECT_EQ(closes, 1);
}

TEST_F(ContactListTest, ClosingLeavesNothingAlive) {
  procedure("callMiner", "<first/>");
  auto once = [&] {
    // The unknown id is included so that the blank row and its report are covered by the
    // measurement too.
    auto w = open({contact("miner", "callMiner"), contact("ghost", "b")});
    rows(w)[0]->onHover(true);
    rows(w)[0]->onClick();
    frame(12);
    // The handler outlives the rounds, so the block and stack left by a choice would otherwise
    // stay referenced and be counted as growth.
    handler->cur = rt::Dynamic();
    handler->stack = nullptr;
    orvexfl::DeveloperConsole::clear();
  };
  testsupport::expectNoLiveGrowth(once, 3);
}

}  // namespace
