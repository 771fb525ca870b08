// Named events of definitions, procedures and the on-load scripts.
#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/XmlDual.hpp"
#include "orvexfl/XmlDualReverse.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Xml.hpp"

using mining::Main;

namespace {

// Feeds small XML definitions to Main's event, procedure and on-load functions and checks what ran
// through notes, the list that the scripts' note(...) calls and the noteFn completions add to.
// Because both write to the same list, its order is the order of execution, and a completion that
// comes early, twice or not at all shows up. SetUp starts the game and installs a bare object as
// the player, which the event lookups need.
class MainEventsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    local = rt::make<rt::Anon>();
    app->player = local;
  }
  // Returns the interface type, so that plain definitions and the layered views of the last test
  // can be passed to the same calls.
  static rt::Ref<orvexfl::IXml> def(const char* xml) {
    return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
  }
  // The same object as app->player; an event given some other player is not run here.
  rt::Ref<rt::Anon> local;
};

TEST_F(MainEventsTest, EveryElementOfTheNameRunsAsOneScriptWithOneCompletion) {
  // The onHit between the two onDig elements must be skipped, while the actions of both onDig
  // elements run in document order.
  auto d = def(
      "<object id='rock'><onDig><action>note('a')</action><action>note(this)</action></onDig>"
      "<onHit><action>note('hit')</action></onHit><onDig><action>note('b')</action></onDig></object>");
  // The fourth argument is what the script sees as this, so note(this) records "self". The
  // completion comes once, after the last element, not once per element.
  Main::runEvent(rt::String("onDig"), nullptr, d, rt::Dynamic(rt::String("self")), noteFn("complete"), noteVars(),
                 nullptr);
  EXPECT_EQ(notes, std::vector<std::string>({"a", "self", "b", "complete"}));
}

TEST_F(MainEventsTest, NothingToRunCallsTheCompletionAtOnce) {
  auto d = def("<object id='rock'><onDig><action>note('dig')</action></onDig></object>");
  // Another player's event.
  auto other = rt::make<rt::Anon>();
  // The definition does have an onDig, but other is not app->player, so the script is skipped and
  // only the completion runs.
  rt::Dynamic r = Main::runEvent(rt::String("onDig"), other, d, rt::Dynamic(), noteFn("complete"), noteVars(), nullptr);
  EXPECT_EQ(r.toString(), rt::String("complete"));
  EXPECT_EQ(notes, std::vector<std::string>({"complete"}));
  // No such element, no completion: null.
  EXPECT_TRUE(Main::runEvent(rt::String("onTouch"), nullptr, d, rt::Dynamic(), nullptr, nullptr, nullptr).isNull());
  // No game at all.
  app->player = nullptr;
  // The same lookup with a null player argument depends on app->player being set; without it there
  // is no event, even though the element exists.
  EXPECT_FALSE(Main::getEvent(rt::String("onDig"), nullptr, d, rt::Dynamic(), nullptr, nullptr));
}

TEST_F(MainEventsTest, ProceduresRunOnAFreshCopyOfTheVariables) {
  auto vars = noteVars();
  vars->set(rt::String("count"), rt::Dynamic(1));
  // A procedure is an ordinary variable whose value is an XML definition, found by its name.
  vars->set(rt::String("p"), rt::Dynamic(def("<procedure><set id='count' value='count + 1'/>"
                                             "<action>note(count)</action></procedure>")));
  // Each run starts from count 1 and notes 2. If the runs shared the table, the second would note
  // 3.
  Main::runProcedure(vars, rt::String("p"), nullptr, nullptr);
  Main::runProcedure(vars, rt::String("p"), noteFn("done"), nullptr);
  EXPECT_EQ(notes, std::vector<std::string>({"2", "2", "done"}));
  // The increment stayed in the copy.
  EXPECT_EQ(vars->get(rt::String("count")).toInt(), 1);
  EXPECT_FALSE(Main::runProcedure(vars, rt::String("missing"), noteFn("never"), nullptr).toBool());
  // The name exists but holds a number, not a definition; like an unknown name it gives false, and
  // the completion is not called.
  EXPECT_FALSE(Main::runProcedure(vars, rt::String("count"), noteFn("never"), nullptr).toBool());
  EXPECT_EQ(notes.size(), 3u);
  // Without an area holding a player, a procedure function runs nothing.
  EXPECT_FALSE(Main::getProcedure(vars, rt::String("p"))->call(rt::Args()).toBool());
  EXPECT_EQ(notes.size(), 3u);
}

TEST_F(MainEventsTest, OnLoadScriptsRunLastFirstEachAfterThePrevious) {
  using orvexfl::adv::ModHandler;
  // The list is static, so a new one is put in place to hold just the two scripts of this test.
  ModHandler::onLoad = rt::make<rt::Array<rt::Ref<orvexfl::XmlPath>>>();
  for (const char* x : {"<onLoad><action>note('first')</action></onLoad>", "<onLoad><action>note('second')</action></onLoad>"})
    ModHandler::onLoad->push(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(x)), rt::String("data/")));
  // The last argument is the index to start from, counting down; -1 is already past the end, so
  // nothing runs.
  Main::runNext(nullptr, noteVars(), -1);
  EXPECT_TRUE(notes.empty());
  // Starts at index 1, the last script, then goes on to index 0.
  Main::runNext(nullptr, noteVars(), 1);
  EXPECT_EQ(notes, std::vector<std::string>({"second", "first"}));
}

TEST_F(MainEventsTest, EventsAreFoundThroughEveryLayerOfAView) {
  auto with = def("<item id='a'><onUse><action>note('use')</action></onUse></item>");
  auto without = def("<item id='b'><onHit/></item>");
  // Both kinds of view get the layer with onUse in either position, so a lookup that reads just
  // one layer would miss some of them.
  const rt::Ref<orvexfl::IXml> views[] = {
      rt::make<orvexfl::XmlDual>(without, with), rt::make<orvexfl::XmlDual>(with, without),
      rt::make<orvexfl::XmlDualReverse>(without, with), rt::make<orvexfl::XmlDualReverse>(with, without)};
  for (const rt::Ref<orvexfl::IXml>& v : views)
    Main::runEvent(rt::String("onUse"), nullptr, v, rt::Dynamic(), nullptr, noteVars(), nullptr);
  // One note per view: an event found twice in a view would add a fifth.
  EXPECT_EQ(notes, std::vector<std::string>({"use", "use", "use", "use"}));
  // The layers here do hold an onHit, so an element of another name must not count as a find. The
  // explicit Ref types give both list entries the single type the loop needs.
  for (const rt::Ref<orvexfl::IXml>& v : {rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlDual>(without, without)),
                                          rt::Ref<orvexfl::IXml>(rt::make<orvexfl::EmptyXml>())})
    EXPECT_FALSE(Main::getEvent(rt::String("onUse"), nullptr, v, rt::Dynamic(), nullptr, nullptr));
  // A missing layer still fails as the full walk does.
  EXPECT_ANY_THROW(Main::getEvent(rt::String("onUse"), nullptr, rt::make<orvexfl::XmlDual>(without, nullptr),
                                  rt::Dynamic(), nullptr, nullptr));
}

}  // namespace
