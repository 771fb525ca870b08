// Quest definitions: reading the element (requirements, the recipe's, the
// completion script), broken quests, the registry, texts through "extends"
// and the completion script's run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/State.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::npc::Quest;
using mining::npc::Requirement;
using orvex::common::Lang;

// Gives the tests two items, a script function that records its calls in `notes`, and text tables
// that know the single id "told".
class QuestTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    ore = playertest::defineItem("<item id='ore'/>");
    gem = playertest::defineItem("<item id='gem'/>");
    // Scripts reach this as getGlobal('note'). It stores its first argument followed by "+" if the
    // action flag is up at the moment of the call and "-" if not, so one string shows both that a
    // script ran and in what state: 'ready' becomes "ready+".
    orvexfl::events::EventHandler::setGlobal(rt::String("note"), rt::Dynamic(rt::nativeFunction([this](rt::Args a) {
                                                notes.push_back(rt::arg(a, 0).toString().std() +
                                                                (orvexfl::TouchAdapter::__is_action_key ? "+" : "-"));
                                                return rt::Dynamic();
                                              })));
    Lang::loadLanguage(*rt::Xml::parseElement(rt::String(
                           "<lang id='en'><section id='quests'><text id='told'>Told by the tables</text></section>"
                           "<section id='quest.description'><text id='told'>What the tables say</text></section>"
                           "</lang>")),
                       rt::String("data/"));
    Lang::setLang(rt::String("en"));
  }
  void TearDown() override {
    // The flag is static and outlives a test; one test below ends with it raised, which would
    // otherwise carry over into the next.
    orvexfl::TouchAdapter::__is_action_key = false;
    LocalPlayerFixture::TearDown();
  }
  // Loading also registers the quest under its id, so tests may ignore the result and fetch the
  // quest later with Quest::get.
  static rt::Ref<Quest> quest(const std::string& xml) { return Quest::loadQuest(rt::Xml::parseElement(rt::String(xml))); }
  static std::string text(const rt::Ref<orvex::common::mutables::Mutable>& m) {
    return m ? m->get().toString().std() : "(none)";
  }
  static bool logged(const std::string& part) {
    for (const std::string& l : areatest::logLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  static size_t loggedCount(const std::string& part) {
    size_t n = 0;
    // Adds 1 for each line that contains the part, however often it occurs in that line.
    for (const std::string& l : areatest::logLines()) n += l.find(part) != std::string::npos;
    return n;
  }
  // A recipe of three requirements, registered.
  static rt::Ref<mining::item::Recipe> kit() {
    // A quest looks its recipe up by id while it is read, so this has to run before a quest with
    // recipe='kit' is loaded; otherwise that quest is broken.
    auto r = rt::make<mining::item::Recipe>(rt::String("kit"));
    for (const char* xml : {"<item id='gem' count='4'/>", "<flag id='trained'/>", "<var id='level' count='3'/>"})
      r->requires_->push(Requirement::fromXML(rt::Xml::parseElement(rt::String(xml))));
    mining::item::Recipe::addRecipe(r);
    return r;
  }

  rt::Ref<mining::item::ItemInfo> ore, gem;
  std::vector<std::string> notes;
};

TEST_F(QuestTest, ReadsItsOwnRequirementsThenTheRecipes) {
  auto recipe = kit();
  auto q = quest("<quest id='q' giver='smith' coins='abc' exp='25' achievement='helper' recipe='kit'>"
                 "<item id='ore' count='2'/><talk/><canComplete><action>getGlobal('note')('x')</action></canComplete>"
                 "<item id='gem'/><canComplete/></quest>");
  EXPECT_EQ(q->id.std(), "q");
  EXPECT_EQ(q->giver.std(), "smith");
  EXPECT_EQ(q->coins, 0);  // not a number
  EXPECT_EQ(q->exp, 25);
  EXPECT_EQ(q->achievement.std(), "helper");
  EXPECT_FALSE(q->broken);
  // Two items of its own and three requirements from the recipe; the talk and canComplete children
  // do not count.
  ASSERT_EQ(q->numRequirements(), 5);
  EXPECT_EQ(q->requires_->get(0)->id.std(), "ore");
  EXPECT_EQ(q->requires_->get(1)->id.std(), "gem");
  // Compared by address: the quest shares the recipe's requirement objects and holds no copies, so
  // a change to one shows in both.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(q->requires_->get(2 + i).get(), recipe->requires_->get(i).get()) << i;
  ASSERT_TRUE(q->hasCanCompleteEvent());
  EXPECT_TRUE(q->canComplete->firstElement());  // the first of the two
  int32_t walked = 0;
  // The iterator comes as a dynamic value, so it is stepped by name; the element that next returns
  // is not needed here.
  for (rt::Dynamic it = q->getRequirements(); rt::ByName::callReflected(it, rt::Atom("hasNext")).toBool();
       rt::ByName::callReflected(it, rt::Atom("next")))
    ++walked;
  EXPECT_EQ(walked, 5);
  EXPECT_FALSE(quest("<quest id='plain'/>")->hasCanCompleteEvent());
}

TEST_F(QuestTest, RequirementsAreFoundByIdInOrder) {
  auto q = quest("<quest id='q'><flag id='a'/><flag id='a' count='2'/><flag/><flag count='3'/></quest>");
  ASSERT_TRUE(q->getRequirementById(rt::String("a")));
  // A flag without a count reads as 1. The second "a" asks for 2, so getting 1 proves that the
  // first match wins; the flags without an id, found by a null id, show the same.
  EXPECT_EQ(q->getRequirementById(rt::String("a"))->count, 1);
  ASSERT_TRUE(q->getRequirementById(rt::String()));
  EXPECT_EQ(q->getRequirementById(rt::String())->count, 1);
  EXPECT_FALSE(q->getRequirementById(rt::String("b")));
}

TEST_F(QuestTest, AQuestWhoseRequirementsDidNotReadCanNeverBeCompleted) {
  // An empty message means that the case makes no check of the log.
  struct Case {
    const char* xml;
    bool broken;
    bool completable;
    const char* message;
  } cases[] = {
      {"<quest id='q'><item id='ore'/></quest>", false, true, ""},
      {"<quest id='q'><item id='ghost'/></quest>", true, false, "No item: ghost"},
      {"<quest id='q'><kill id='wolf'/></quest>", true, false, "Quest q can never be completed: no kill wolf"},
      {"<quest id='q'><dig id='marble'/></quest>", true, false, "Quest q can never be completed: no dig marble"},
      // Named for later: kept, and counted (none held) when checked.
      {"<quest id='q'><item id='ghost' defineLater='true'/></quest>", false, false, ""},
      {"<quest id='q'><item id='ghost' defineLater='true' count='0'/></quest>", false, true, ""},
      {"<quest id='q' recipe='nope'/>", true, false, "No Recipe found: nope"},
      {"<quest id='q'><talk/></quest>", false, true, ""},  // other children are no requirements
  };
  rt::Ref<mining::Player> p = remote();
  // One ore meets the first case, whose count defaults to 1. The player holds no ghost, so the
  // deferred item fails with its default count and passes with a count of 0.
  p->inventory->addItems(ore, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    areatest::logLines().clear();
    auto q = quest(c.xml);
    EXPECT_EQ(q->broken, c.broken);
    if (*c.message) {
      EXPECT_TRUE(logged(c.message));
    }
    // All cases share the player and the id "q", so the quest of the previous case has to go
    // before this one is added.
    p->state->removeQuest(rt::String("q"));
    p->addQuest(q);
    EXPECT_EQ(p->canCompleteQuest(rt::String("q")), c.completable);
    EXPECT_EQ(p->questRequirementsMet(rt::String("q")), c.completable);
  }
}

TEST_F(QuestTest, TheRegistryKeepsTheNewerOfOneId) {
  areatest::logLines().clear();
  quest("<quest id='dup' exp='1'/>");
  EXPECT_FALSE(logged("Overwrite Quest: "));
  quest("<quest id='dup' exp='2'/>");
  EXPECT_EQ(loggedCount("Overwrite Quest: dup"), 1u);
  ASSERT_TRUE(Quest::get(rt::String("dup")));
  EXPECT_EQ(Quest::get(rt::String("dup"))->exp, 2);
  EXPECT_TRUE(Quest::exists(rt::String("dup")));
  areatest::logLines().clear();
  // An empty or null id gives null without a report, and so does _get for an unknown id. Get does
  // report an unknown id, which is why the empty log is checked before that call.
  EXPECT_FALSE(Quest::get(rt::String("")));
  EXPECT_FALSE(Quest::get(rt::String()));
  EXPECT_FALSE(Quest::_get(rt::String("nowhere")));
  EXPECT_TRUE(areatest::logLines().empty());
  EXPECT_FALSE(Quest::get(rt::String("nowhere")));
  EXPECT_TRUE(logged("No Quest found: nowhere"));
  EXPECT_FALSE(Quest::exists(rt::String("nowhere")));
  Quest::reset();
  // The reset drops the registry itself rather than emptying it, so the lookups that follow have
  // to cope with a null one.
  EXPECT_FALSE(Quest::quests);
  EXPECT_FALSE(Quest::exists(rt::String("dup")));
  EXPECT_FALSE(Quest::_get(rt::String("dup")));
}

TEST_F(QuestTest, TextsFollowExtendsOnceAroundAnyCycle) {
  // The leading >> marks a text written in the definition itself: it is shown without the mark and
  // not looked up in the tables.
  quest("<quest id='named' name='>>The named one' desc='>>About it'/>");
  quest("<quest id='told'/>");
  quest("<quest id='child' extends='named'/>");
  quest("<quest id='grandchild' extends='child'/>");
  quest("<quest id='self' extends='self'/>");
  // Ping is read while pong does not exist yet, so the parent has to be found when a text is asked
  // for, not when the quest is loaded.
  quest("<quest id='ping' extends='pong'/>");
  quest("<quest id='pong' extends='ping'/>");
  quest("<quest id='orphan' extends='nobody'/>");
  // A quest without a name takes its parent's: grandchild goes to child and then to named. Where
  // no quest on the way has one, the tables are asked for the id at which the walk ended; a
  // missing parent ends it at the quest itself, as for orphan.
  struct Case {
    const char* id;
    const char* name;       // the text, or "" for the tables' text of `fallback`
    const char* fallback;
  } cases[] = {
      {"named", "The named one", ""},
      {"told", "Told by the tables", ""},
      {"child", "The named one", ""},
      {"grandchild", "The named one", ""},
      {"self", "", "self"},
      {"ping", "", "pong"},  // ping, pong, then ping again: the walk ends at pong
      {"pong", "", "ping"},
      {"orphan", "", "orphan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The fallback is compared by address, since the name must be the same text object that the
    // language tables return for that id.
    rt::Ref<orvex::common::mutables::Mutable> name = Quest::get(rt::String(c.id))->getName();
    if (*c.name)
      EXPECT_EQ(text(name), c.name);
    else
      EXPECT_EQ(name.get(), Lang::getText(rt::String("quests"), rt::String(c.fallback)).get());
  }
  EXPECT_EQ(text(Quest::get(rt::String("grandchild"))->getDesc()), "About it");
  EXPECT_EQ(text(Quest::get(rt::String("told"))->getDesc()), "What the tables say");
}

TEST_F(QuestTest, TheCompletionScriptRunsForThePlayerWithTheActionFlagRaised) {
  rt::Ref<mining::Player> p = local();
  auto q = quest("<quest id='chat'><canComplete><action>getGlobal('note')(this.id); getGlobal('note')(player == null ? 'none' : 'player')"
                 "</action></canComplete></quest>");
  orvexfl::TouchAdapter::__is_action_key = false;
  int ended = 0;
  // The callback adds "end" without a mark, so the order in `notes` shows that it is called after
  // both script calls. The "+" on those proves that the flag, down before the run, was up during
  // it.
  q->runCanCompleteEvent(p, rt::fn([&]() {
    notes.push_back("end");
    ++ended;
  }));
  EXPECT_EQ(notes, (std::vector<std::string>{"chat+", "player+", "end"}));
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(QuestTest, TheActionFlagIsPutBackWhenTheRunFails) {
  rt::Ref<mining::Player> p = local();
  auto q = quest("<quest id='chat'><canComplete><action>getGlobal('note')('ran')</action></canComplete></quest>");
  orvexfl::TouchAdapter::__is_action_key = false;
  bool thrown = false;
  // The exception from the callback has to get through to the caller, and the flag must still be
  // put back on the way out.
  try {
    q->runCanCompleteEvent(p, rt::fn([]() { rt::throwString("completion failed"); }));
  } catch (...) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The second round starts with the flag up. Together the two rounds show that the former value
  // is restored and not simply cleared.
  orvexfl::TouchAdapter::__is_action_key = true;
  try {
    q->runCanCompleteEvent(p, rt::fn([]() { rt::throwString("completion failed"); }));
  } catch (...) {
  }
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
}

// The callback must still be called once, or a caller waiting for the end of the run would never
// go on; the log tells that there was nothing to run.
TEST_F(QuestTest, AQuestWithoutAScriptEndsAtOnce) {
  auto q = quest("<quest id='plain'/>");
  areatest::logLines().clear();
  int ended = 0;
  q->runCanCompleteEvent(local(), rt::fn([&]() { ++ended; }));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(logged("Quest plain has no canComplete script to run"));
}

TEST_F(QuestTest, AnActiveQuestWithMetRequirementsRunsItsScriptOnce) {
  kit();
  rt::Ref<mining::Player> p = local();
  field->addObject(p);
  quest("<quest id='deliver' recipe='kit'><item id='ore' count='2'/><canComplete><action>getGlobal('note')('ready')</action>"
        "</canComplete></quest>");
  // The quest needs 2 ore of its own and, from the recipe, 4 gems, the flag "trained" and the
  // variable "level" at 3. They are met one after another, with the variable last.
  p->addQuest(Quest::get(rt::String("deliver")));
  p->inventory->addItems(ore, 2);
  p->inventory->addItems(gem, 4);
  p->setFlag(rt::String("trained"), true);
  EXPECT_TRUE(notes.empty());
  // Setting the last missing value is itself what starts the script: no frame is played between
  // this call and the check. The single entry shows that none of the earlier steps ran it.
  p->setVar(rt::String("level"), 3);
  EXPECT_EQ(notes, (std::vector<std::string>{"ready+"}));
  // Completing the quest takes the required items, the recipe's as well as its own: 2 - 2 ore and
  // 4 - 4 gems leave none.
  EXPECT_TRUE(p->completeQuest(Quest::get(rt::String("deliver"))));
  EXPECT_EQ(p->inventory->getItemCount(ore), 0);
  EXPECT_EQ(p->inventory->getItemCount(gem), 0);
}

}  // namespace
