// The run model, the run loop and the base commands of the event-script
// interpreter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "orvexfl/Asset.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/EventsTestSupport.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "support/PlayStrikes.hpp"

namespace {

using eventstest::EventsTest;
using eventstest::Notes;
using orvexfl::adv::ModHandler;
using orvexfl::adv::ModInfo;
using orvexfl::events::EventHandler;

using RunTest = EventsTest;
using CommandTest = EventsTest;

// --- run loop -----------------------------------------------------------------------------

TEST_F(RunTest, EmptyScriptCompletesAtOnce) { EXPECT_EQ(run("<s/>"), Notes{"complete"}); }

// A condition passes only when it evaluates to the boolean true itself. The integer 1, the string
// 'true' and an expression that throws leave the element out, and a refused section is skipped
// with its children.
TEST_F(RunTest, ConditionsHoldOnlyForTheBooleanTrue) {
  vars->set(rt::String("one"), rt::Dynamic(1));
  EXPECT_EQ(run(R"~(<s>
      <section if="false"><set id="x" value="note('hidden')"/></section>
      <set id="x" value="note('a')" if="1 == 1"/>
      <set id="x" value="note('int')" if="1"/>
      <set id="x" value="note('string')" if="'true'"/>
      <set id="x" value="note('throws')" if="nosuch.field"/>
      <set id="x" value="note('b')"/>
    </s>)~"),
            (Notes{"a", "b", "complete"}));
  EXPECT_TRUE(eventstest::traceLines().empty());  // a failing condition is silent
}

TEST_F(RunTest, NestedBlocksPopBackInOrder) {
  auto h = handler(R"~(<s>
      <section><set id="x" value="note(1)"/>
        <section><set id="x" value="note(2)"/>
          <section><set id="x" value="note(3)"/></section>
          <set id="x" value="note(4)"/></section>
        <section><set id="x" value="note('skip')" if="false"/></section>
        <set id="x" value="note(5)"/></section>
      <set id="x" value="note(6)"/>
    </s>)~");
  h->start();
  EXPECT_EQ(notes, (Notes{"1", "2", "3", "4", "5", "6", "complete"}));
  EXPECT_FALSE(h->stack);
}

TEST_F(RunTest, LongAndDeepScriptsNeedNoNativeStack) {
  int32_t ticks = 0;
  // Twenty thousand nested sections could overflow the native stack if each block were a native
  // call, so the run loop has to keep its open blocks in the handler's own stack.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<section>";
  deep += "<tick/>";
  for (int i = 0; i < 20000; ++i) deep += "</section>";
  auto h = handler("<s><repeat count=\"100000\"><tick/></repeat>" + deep + "</s>");
  // The answer false lets the run go straight on, so ticks counts the elements reached: 100000
  // from the repeat and 1 from the bottom of the nest.
  h->onUnknownNode = rt::nativeFunction([&](rt::Args) {
    ++ticks;
    return rt::Dynamic(false);
  });
  h->start();
  EXPECT_EQ(ticks, 100001);
  EXPECT_EQ(notes, Notes{"complete"});
  EXPECT_FALSE(h->stack);
}

TEST_F(RunTest, WithRunsAtOnceInTheBaseAndCompletionRepeatsOnHandleNext) {
  // The base handler does not wait for a transition, so the element takes effect inside start.
  // Calling handleNext on a run that has already ended fires completion once more, so a caller
  // that resumes twice sees two completions.
  auto h = handler(R"~(<s><set id="x" value="note('w')" with="fade"/></s>)~");
  h->start();
  h->handleNext();
  EXPECT_EQ(notes, (Notes{"w", "complete", "complete"}));
}

// A handler whose transitions wait, whose actions can be refused, and which
// records the continuation of its transitions.
class Waiting : public EventHandler {
 public:
  using EventHandler::EventHandler;
  bool acting = true;
  rt::Ref<rt::Function> pending;
  bool canAct() override { return acting; }
  // Returning true tells the run that the transition has taken charge: the element is held back
  // until cont is called.
  bool handleTransition(const rt::Xml&, const rt::String&, const rt::Ref<rt::Function>& cont) override {
    pending = cont;
    return true;
  }
};

TEST_F(RunTest, ATransitionThatWaitsResumesThroughItsContinuation) {
  auto h = handler<Waiting>(R"~(<s><set id="x" value="note('a')" with="fade"/><set id="x" value="note('b')"/></s>)~");
  // start returns before the first element's value is evaluated, so nothing is noted yet. The
  // continuation then runs that same element and carries on to the end in one call.
  h->start();
  EXPECT_TRUE(notes.empty());
  ASSERT_TRUE(h->pending);
  h->pending->call(rt::Args());
  EXPECT_EQ(notes, (Notes{"a", "b", "complete"}));
  h->pending = nullptr;  // the continuation holds the handler: a member the cycle collector does not see
}

TEST_F(RunTest, EvalXmlFromAnActionRunsBeforeTheNextElement) {
  // evalXml takes several sibling elements without a common root. They are put in front of what
  // the script has left, so 1 and 2 come before the 3 of the next element.
  EXPECT_EQ(run(R"~(<s><action>evalXml("&lt;set id='x' value='note(1)'/>&lt;set id='y' value='note(2)'/>")</action>
                     <set id="x" value="note(3)"/></s>)~"),
            (Notes{"1", "2", "3", "complete"}));
}

TEST_F(RunTest, ABadItemFailsTheRun) {
  // An item that is not an element makes start throw; it is not skipped.
  auto list = rt::make<rt::DynArray>(std::vector<rt::Dynamic>{rt::Dynamic(3)});
  auto h = rt::make<EventHandler>(rt::Reflect::iterator(rt::Dynamic(list)), nullptr, vars);
  EXPECT_THROW(h->start(), rt::Throw);
}

TEST_F(RunTest, MembersAreReachableByName) {
  auto h = handler(R"~(<s><set id="x" value="note('a')"/></s>)~", "p/");
  rt::Dynamic d(h);
  rt::Reflect::callField(d, rt::Atom("start"), {});
  EXPECT_EQ(notes, (Notes{"a", "complete"}));
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(d, rt::Atom("node")), rt::Atom("path")), rt::Dynamic("p/"));
  rt::Reflect::setField(d, rt::Atom("currentFile"), rt::Dynamic("f"));
  EXPECT_EQ(h->currentFile.std(), "f");
  // Names looked up at run time are not checked by the compiler: a method missing from the lookup
  // shows up here as a field that is not a function.
  for (const char* name : {"runNode", "executeNode", "enterChild", "evalXml", "setLocal", "canAct", "getRun", "choose",
                           "getAvailable", "handleChoose", "handleGroup", "handleTransition", "fireComplete",
                           "fireStop", "peekNode", "getFirst", "_getFirst", "handleNode", "handleNext"})
    EXPECT_TRUE(rt::Reflect::field(d, rt::Atom(name)).isFunction()) << name;
}

TEST_F(RunTest, TheRunBudgetEndsARunaway) {
  // The limit is static, so it outlives these handlers: the old value is kept and put back at the
  // end.
  const int64_t steps = ember::ScriptRunner::stepsPerRun;
  ember::ScriptRunner::stepsPerRun = 5000;
  auto h = handler(R"~(<s><set id="a" value="while (true) {}"/><set id="b" value="note('after')"/></s>)~");
  EXPECT_THROW(h->start(), rt::LimitExceeded);
  // No script text loops here. The passes of the repeat over an unknown element use up the budget,
  // so the run loop itself is charged too.
  auto loop = handler(R"~(<s><repeat count="2000000000"><tick/></repeat></s>)~");
  EXPECT_THROW(loop->start(), rt::LimitExceeded);
  ember::ScriptRunner::stepsPerRun = steps;
  EXPECT_TRUE(traced("Script Error: Step budget exhausted"));
  EXPECT_TRUE(notes.empty());
}

// In play a run of its own has a frame's budget: a script that spends it
// ends the run quietly with one line naming its mod, folder and element;
// stopped three times in a row it is switched off with one more line, and
// its element is skipped from then on (the rest of the script runs). A
// condition that spends it does the same.
TEST_F(RunTest, InPlayARunawayIsStoppedReportedOnceAndSwitchedOff) {
  const int64_t steps = ember::ScriptRunner::stepsPerRun;
  // In play the limit of PlayBudget decides and not this one: the lines expected below name
  // kDefaultSteps, whatever is set here.
  ember::ScriptRunner::stepsPerRun = 10'000'000;
  ModHandler::mods = rt::make<rt::Array<rt::Ref<ModInfo>>>();
  auto mod = rt::make<ModInfo>(rt::EmptyTag{});
  mod->name = rt::String("Wolves");
  mod->path = rt::String("data/mods/wolves");
  ModHandler::mods->push(mod);
  const std::string spend = "{ while (true) {} true; }";
  const struct {
    const char* name;
    std::string script;
    // The place a report names. An element with an id is given by kind and id, as in "set 'a'";
    // the action has none and is given by its path from the root, "s > section > action".
    std::string where;
  } cases[] = {
      {"value", "<s><set id=\"a\" value=\"" + spend + "\"/><set id=\"b\" value=\"note('after')\"/></s>",
       "mod Wolves, data/mods/wolves/den/, set 'a'"},
      {"condition",
       "<s><section><set id=\"x\" value=\"note('x')\" if=\"" + spend +
           "\"/></section><set id=\"b\" value=\"note('after')\"/></s>",
       "mod Wolves, data/mods/wolves/den/, set 'x'"},
      {"action in a block", "<s><section><action>while (true) {}</action></section><set id=\"b\" value=\"note('after')\"/></s>",
       "mod Wolves, data/mods/wolves/den/, s > section > action"},
  };
  ember::PlayBudget::begin();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ember::PlayBudget::clear();
    eventstest::traceLines().clear();
    notes.clear();
    // Each pass makes a new handler, so the strikes have to be counted by the place of the script
    // and not by handler. Unlike a run outside play, start does not throw when the budget is
    // spent.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(handler(c.script, "data/mods/wolves/den/")->start());
    EXPECT_TRUE(notes.empty());  // stopped runs neither go on nor complete
    // Three stopped runs give two lines: the first stop is reported, the second is silent, and the
    // third writes that the script is switched off.
    EXPECT_EQ(eventstest::traceLines(),
              (std::vector<std::string>{
                  c.where + ": script stopped: Step budget exhausted (" +
                      std::to_string(ember::PlayBudget::kDefaultSteps) + " steps per run)",
                  c.where + ": switched off for this session: it ran out of its budget 3 times in a row"}));
    // The fourth run passes over the switched-off element and reaches the rest; in the condition
    // case the guarded set is left out, as if its condition were false.
    EXPECT_NO_THROW(handler(c.script, "data/mods/wolves/den/")->start());
    EXPECT_EQ(notes, (Notes{"after", "complete"}));
    EXPECT_EQ(eventstest::traceLines().size(), 2u);
  }
  ember::PlayBudget::end();
  ember::PlayBudget::clear();
  ModHandler::mods = nullptr;
  ember::ScriptRunner::stepsPerRun = steps;
}

// A script of a definition is named by the definition's mod, folder, kind
// and id, then the element; without an id or a definition, by what is left.
TEST(ScriptPlaceTest, ADefinitionsScriptIsNamedByItsModFolderKindAndId) {
  play_strikes::Mod mod("Wolves", "data/mods/wolves");
  auto view = [](const char* xml, const char* folder) {
    auto path = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String(folder));
    return rt::Ref<orvexfl::IXml>(path);
  };
  // Parts that do not apply are left out: data/core/ belongs to no mod, so that place starts with
  // the folder; a definition without an id gives its kind alone; a null element ends the place at
  // the definition; and a null definition has no folder to name, which gives "(no folder)".
  const struct {
    rt::Ref<orvexfl::IXml> definition;
    const char* element;
    const char* where;
  } cases[] = {
      {view("<enemy id='wolf'/>", "data/mods/wolves/"), "onFrame",
       "mod Wolves, data/mods/wolves/, enemy 'wolf' > onFrame"},
      {view("<structure/>", "data/core/"), "multiplier", "data/core/, structure > multiplier"},
      {view("<npc id='a'/>", "data/mods/wolves/den/"), nullptr, "mod Wolves, data/mods/wolves/den/, npc 'a'"},
      {nullptr, "generatePower", "(no folder), generatePower"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EventHandler::scriptPlace(c.definition, c.element ? rt::String(c.element) : rt::String()).std(), c.where);
}

// A budget spent in a condition ends the run as one spent in a value does:
// reported as a script error and passed on, even from the last element.
TEST_F(RunTest, AConditionOrValueThatSpendsTheBudgetEndsTheRun) {
  const int64_t steps = ember::ScriptRunner::stepsPerRun;
  ember::ScriptRunner::stepsPerRun = 5000;
  const std::string spend = "{ while (true) {} true; }";
  // The same endless block is used as a condition, as a value and as the condition of a choose's
  // child, which is evaluated while the choice is being made.
  for (const std::string& element : {"<set id=\"a\" value=\"note('x')\" if=\"" + spend + "\"/>",
                                     "<set id=\"a\" value=\"" + spend + "\"/>",
                                     "<choose><set id=\"a\" value=\"note('x')\" if=\"" + spend + "\"/></choose>"}) {
    eventstest::traceLines().clear();
    auto h = handler("<s>" + element + "</s>");
    EXPECT_THROW(h->start(), rt::LimitExceeded) << element;
    ASSERT_EQ(eventstest::traceLines().size(), 1u) << element;
    // The report is the message, a line break and the script text. Other failures of a condition
    // are silent; a spent budget is traced even there.
    EXPECT_EQ(eventstest::traceLines()[0].rfind("Script Error: Step budget exhausted\n" + spend, 0), 0u)
        << eventstest::traceLines()[0];
  }
  ember::ScriptRunner::stepsPerRun = steps;
  EXPECT_TRUE(notes.empty());  // nothing ran, nothing completed
}

// A script that keeps failing costs what a logged failure costs, so the
// budget ends it after some hundreds of passes, and its repeats at one
// element are folded into one line with their count.
TEST_F(RunTest, RepeatedFailuresAreChargedAndFolded) {
  const int64_t steps = ember::ScriptRunner::stepsPerRun;
  // A failure is charged about 2,000 steps, so 200,000 steps pay for about 100 failures. Each pass
  // fails twice, once by syntax with "(" and once at run time with nosuch.x, so each element fails
  // about 50 times, inside the range from 20 to 100 checked below.
  ember::ScriptRunner::stepsPerRun = 200'000;
  auto h = handler(R"~(<s><repeat count="2147483647"><set id="a" value="("/><set id="b" value="nosuch.x"/>
                       </repeat></s>)~");
  EXPECT_THROW(h->start(), rt::LimitExceeded);
  ember::ScriptRunner::stepsPerRun = steps;
  const std::vector<std::string>& lines = eventstest::traceLines();
  ASSERT_EQ(lines.size(), 4u) << (lines.empty() ? "" : lines.back());
  // Each failure once in full, in order, then each count.
  EXPECT_EQ(lines[0].rfind("Script Error: ", 0), 0u);
  EXPECT_NE(lines[0].find("\n("), std::string::npos);
  EXPECT_NE(lines[1].find("\nnosuch.x"), std::string::npos);
  // The count as the console shows a folded trace: "<first line> (xN)", then the rest.
  for (size_t i : {size_t{2}, size_t{3}}) {
    const size_t at = lines[i].find(" (x");
    ASSERT_NE(at, std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].substr(0, at), lines[i - 2].substr(0, lines[i - 2].find('\n')));
    const int64_t n = std::stoll(lines[i].substr(at + 3));
    EXPECT_GT(n, 20) << lines[i];
    EXPECT_LT(n, 100) << lines[i];  // 2,000 steps a failure
  }
  // Then the script, without the stack written the first time.
  EXPECT_EQ(lines[2].substr(lines[2].find('\n')), "\n(");
  EXPECT_EQ(lines[3].substr(lines[3].find('\n')), "\nnosuch.x");
  // Failures of another run, or of another element with the same text, are written again.
  eventstest::traceLines().clear();
  // Folding goes by run and element, not by the text of the script: two elements with the same bad
  // value give two lines, and a fresh run gives one more, three in all. A failure that happens
  // once gets no count line.
  run(R"~(<s><set id="a" value="("/><set id="a" value="("/></s>)~");
  run(R"~(<s><set id="a" value="("/></s>)~");
  EXPECT_EQ(eventstest::traceLines().size(), 3u);
}

TEST_F(RunTest, AFinishedRunLeavesNothingBehind) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "no live-object census in this build";
  auto once = [] {
    auto root = eventstest::xml(R"~(<s><procedure id="p"><set id="a" value="eval('1')"/></procedure><run procedure="p"/>
        <function run="f"/><repeat count="3"><action>evalXml("&lt;set id='b' value='2'/>")</action></repeat></s>)~");
    auto map = EventHandler::createVariables();
    map->set(rt::String("f"), rt::Dynamic(rt::nativeFunction([](rt::Args) { return rt::Dynamic(0); })));
    auto h = rt::make<EventHandler>(rt::make<orvexfl::XmlPath>(root, rt::String(""))->elements(), nullptr, map);
    h->start();
    EXPECT_EQ(map->get(rt::String("b")), rt::Dynamic(2));
  };
  once();  // the shared interpreter and the cached parse trees stay from here on
  rt::collectCycles();
  // The baseline is taken after a first run and a collection. Objects tied in a cycle survive
  // until collectCycles, so both counts need it in front, and without the first run the lasting
  // caches would look like a leak.
  const int64_t before = rt::Object::liveCount();
  once();
  rt::collectCycles();
  EXPECT_EQ(rt::Object::liveCount(), before);
}

// --- commands -----------------------------------------------------------------------------------

TEST_F(CommandTest, ActionSeesTheLocalsAndCanBeRefused) {
  auto h = handler<Waiting>(R"~(<s><action>note(mine + 1)</action><function run="note" args="'f'"/></s>)~");
  h->setLocal(rt::String("mine"), rt::Dynamic(41));
  h->acting = false;
  h->start();
  EXPECT_EQ(notes, Notes{"complete"});
  // The base handler allows actions, and the script sees the local. An action with no text, or
  // with an element in it, notes nothing and does not hold up the run.
  auto g = handler(R"~(<s><action>note(mine &amp;&amp; true)</action><action/><action><x/></action></s>)~");
  g->setLocal(rt::String("mine"), rt::Dynamic(true));
  g->start();
  EXPECT_EQ(notes, (Notes{"complete", "true", "complete"}));
}

TEST_F(CommandTest, SetStoresValuesAndGlobals) {
  // The global flag is matched exactly: "true" stores g as a global, "True" does not do so for h.
  // A value that fails to evaluate is traced and stored as null, so the variable exists
  // afterwards.
  run(R"~(<s><set id="a" value="1 + 2"/><set id="g" value="'x'" global="true"/>
            <set id="h" value="'y'" global="True"/><set id="bad" value="nosuch + 1"/></s>)~");
  EXPECT_EQ(vars->get(rt::String("a")), rt::Dynamic(3));
  EXPECT_EQ(EventHandler::getGlobal(rt::String("g")), rt::Dynamic("x"));
  EXPECT_TRUE(EventHandler::getGlobal(rt::String("h")).isNull());
  EXPECT_TRUE(vars->exists(rt::String("bad")));
  EXPECT_TRUE(vars->get(rt::String("bad")).isNull());
  EXPECT_TRUE(traced("Script Error: "));
  EXPECT_TRUE(traced("\nnosuch + 1"));
}

TEST_F(CommandTest, IncludeRunsAnotherFileWithItsOwnFolder) {
  write("sub/inc.xml", R"~(<root><set id="x" value="note('in')"/><part><set id="x" value="note('part')"/></part></root>)~");
  std::string paths;
  auto h = handler(R"~(<s>
      <include id="sub/inc.xml"/>
      <include id="sub/inc.xml" child="part"/>
      <include id="sub/inc.xml" includeRoot="true"/>
      <include id="sub/missing.xml"/>
      <set id="x" value="note('end')"/></s>)~",
                   base());
  // The first include runs the children of the file's root, so the part element itself arrives
  // here as an unknown command. With child="part" the children of part run instead, which notes
  // "part". Both elements seen here come with the folder of the included file, not that of the
  // including script.
  h->onUnknownNode = rt::nativeFunction([&](rt::Args a) {
    paths += rt::arg(a, 0).as<rt::Xml>()->get_nodeName().std() + "@" + rt::arg(a, 1).toString().std() + ";";
    return rt::Dynamic(false);
  });
  h->start();
  // includeRoot "true": the root runs as a command of its own (unknown here).
  EXPECT_EQ(notes, (Notes{"in", "part", "end", "complete"}));
  EXPECT_EQ(paths, "part@" + base() + "sub/;root@" + base() + "sub/;");
  // currentFile keeps the last file that was included; the missing one leaves it unchanged and
  // adds a warning, and the run goes on to "end".
  EXPECT_EQ(h->currentFile.std(), base() + "sub/inc.xml");
  EXPECT_TRUE(traced("Warning: cannot include \"" + base() + "sub/missing.xml\", asset does not exist."));
}

TEST_F(CommandTest, IncludeOfABareNameRunsWithTheEmptyPath) {
  const std::string file = write("bare.xml", R"~(<r><procedure id="p"/></r>)~");
  orvexfl::Assets::getAsset(rt::String("bare.xml"));  // creates the table
  // The table maps the bare name to the file just written. A name without a slash gives the
  // included script an empty folder, and the procedure it defines is stored with that path.
  orvexfl::Assets::assets->set(rt::String("bare.xml"), rt::make<orvexfl::Asset>(rt::String(file)));
  run(R"~(<s><include id="bare.xml"/></s>)~");
  auto proc = vars->get(rt::String("p")).as<orvexfl::XmlPath>();
  ASSERT_TRUE(proc);
  EXPECT_EQ(proc->path.std(), "");
}

TEST_F(CommandTest, IncludeResolvesThroughTheResourceHook) {
  write("real.xml", R"~(<r><set id="x" value="note('real')"/></r>)~");
  std::string asked;
  EventHandler::getResource = rt::nativeFunction([&](rt::Args a) {
    asked = rt::arg(a, 0).toString().std() + "|" + rt::arg(a, 1).toString().std();
    return rt::Dynamic(rt::String(base() + "real.xml"));
  });
  run(R"~(<s><include id="{core}x.xml"/></s>)~", "data/");
  EXPECT_EQ(asked, "data/|{core}x.xml");
  EXPECT_EQ(notes, (Notes{"real", "complete"}));
}

TEST_F(CommandTest, ChooseRunsTheFirstAvailableChild) {
  EXPECT_EQ(run(R"~(<s>
      <choose><set id="x" value="note('a')" if="false"/><set id="x" value="note('b')" if="true"/><set id="x" value="note('c')"/></choose>
      <choose><set id="x" value="note('none')" if="false"/></choose></s>)~"),
            (Notes{"b", "complete"}));
}

TEST_F(CommandTest, GroupRotatesOverRepeatedRuns) {
  vars->set(rt::String("all"), rt::Dynamic(true));
  auto group = eventstest::xml(R"~(<group><set id="x" value="note('A')"/><set id="x" value="note('B')"/>
                                   <set id="x" value="note('C')" if="all"/></group>)~");
  auto other = eventstest::xml(R"~(<group><set id="x" value="note('O')"/></group>)~");
  auto h = handler("<s/>");
  for (int i = 0; i < 4; ++i) h->handleGroup(*group);
  EXPECT_EQ(notes, (Notes{"A", "B", "C", "A"}));
  h->handleGroup(*group);  // B
  h->handleGroup(*group);  // C
  vars->set(rt::String("all"), rt::Dynamic(false));
  h->handleGroup(*group);  // index 3 reaches the new size 2: wraps to A
  h->handleGroup(*other);
  // Had the position been kept, B would follow the A of two calls ago. Only the group that ran
  // last keeps its place, so running O starts this one over.
  h->handleGroup(*group);  // another group ran in between: A again
  EXPECT_EQ(notes, (Notes{"A", "B", "C", "A", "B", "C", "A", "O", "A"}));
}

TEST_F(CommandTest, StopFiresCompletionThenStopAndEndsTheRun) {
  auto h = handler(R"~(<s><section><stop complete="true"/><set id="x" value="note('no')"/></section>
                       <set id="x" value="note('no')"/></s>)~");
  h->onStop = rt::nativeFunction([&](rt::Args) {
    notes.push_back("stop");
    return rt::Dynamic();
  });
  // Completion is fired before the stop callback. The stop ends the whole run and not just its
  // section: neither the set beside it nor the one behind the section is reached.
  h->start();
  EXPECT_EQ(notes, (Notes{"complete", "stop"}));
  notes.clear();
  auto plain = handler(R"~(<s><stop complete="True"/></s>)~");
  plain->start();
  EXPECT_TRUE(notes.empty());
}

TEST_F(CommandTest, RepeatAndSelectCounts) {
  struct Case {
    const char* script;
    Notes expected;
  };
  // A count that is zero, negative or fails to evaluate makes a repeat run nothing. A select draws
  // on the children whose condition holds and keeps their order: asked for 3 with two available,
  // it runs 1 and 3.
  const Case cases[] = {
      {R"~(<repeat count="0"><set id="x" value="note(1)"/></repeat>)~", {}},
      {R"~(<repeat count="-2"><set id="x" value="note(1)"/></repeat>)~", {}},
      {R"~(<repeat count="nosuch()"><set id="x" value="note(1)"/></repeat>)~", {}},
      {R"~(<repeat count="3"><set id="x" value="note(1)"/><set id="x" value="note(2)"/></repeat>)~",
       {"1", "2", "1", "2", "1", "2"}},
      {R"~(<repeat count="1"><set id="x" value="note(1)"/></repeat>)~", {"1"}},
      {R"~(<select count="3"><set id="x" value="note(1)"/><set id="x" value="note(2)" if="false"/><set id="x" value="note(3)"/></select>)~",
       {"1", "3"}},
      {R"~(<select count="2"><set id="x" value="note(1)"/><set id="x" value="note(2)"/></select>)~", {"1", "2"}},
      {R"~(<select count="0"><set id="x" value="note(1)"/></select>)~", {}},
      {R"~(<select count="-1"><set id="x" value="note(1)"/><set id="x" value="note(2)"/></select>)~", {}},
  };
  for (const Case& c : cases) {
    notes.clear();
    run(std::string("<s>") + c.script + R"~(<set id="x" value="note('next')"/></s>)~");
    Notes expected = c.expected;
    expected.push_back("next");
    expected.push_back("complete");
    EXPECT_EQ(notes, expected) << c.script;
  }
  notes.clear();
  run(R"~(<s><select count="1"><set id="x" value="note(1)"/><set id="x" value="note(2)"/><set id="x" value="note(3)"/></select></s>)~");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0] == "1" || notes[0] == "2" || notes[0] == "3");
}

TEST_F(CommandTest, ProceduresRunExtendAndOverwrite) {
  // An extending procedure runs its own elements first and those of its base after them. Running
  // an unknown name, or a variable that holds no procedure, such as num with 3, does nothing. A
  // second definition under the same id replaces the first and is traced.
  EXPECT_EQ(run(R"~(<s>
      <procedure id="base"><set id="x" value="note('base')"/></procedure>
      <procedure id="p" extends="base"><set id="x" value="note('own')"/></procedure>
      <run procedure="p"/>
      <run procedure="nosuch"/>
      <procedure id="base"><set id="x" value="note('new base')"/></procedure>
      <run procedure="base"/>
      <set id="num" value="3"/><run procedure="num"/>
      <set id="x" value="note('end')"/></s>)~",
                "f/"),
            (Notes{"own", "base", "new base", "end", "complete"}));
  EXPECT_TRUE(traced("Overwrite Procedure: base"));
  EXPECT_EQ(vars->get(rt::String("base")).as<orvexfl::XmlPath>()->path.std(), "f/");
}

TEST_F(CommandTest, FunctionWaitsForItsContinuation) {
  rt::Dynamic held;
  std::string args;
  vars->set(rt::String("later"), rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
              // The continuation is the last argument, which is why back() is kept. Without an
              // args attribute a null takes the place of the arguments: the first call records
              // "null,cont," and the second "1,two,cont,".
              for (const rt::Dynamic& v : a) args += (v.isFunction() ? std::string("cont") : v.toString().std()) + ",";
              held = a.back();
              return rt::Dynamic();
            })));
  auto h = handler(R"~(<s><function run="later"/><function run="later" args="1, 'two'"/><set id="x" value="note('end')"/></s>)~");
  h->start();
  EXPECT_EQ(args, "null,cont,");
  EXPECT_TRUE(notes.empty());
  // Resuming runs the next element, which calls later again and stores a new continuation in held,
  // so it takes two calls to reach the end.
  rt::callFunction(held, {});
  EXPECT_EQ(args, "null,cont,1,two,cont,");
  rt::callFunction(held, {});
  EXPECT_EQ(notes, (Notes{"end", "complete"}));
}

TEST_F(CommandTest, FunctionFlagsAndTheObjectForm) {
  vars->set(rt::String("f"), rt::Dynamic(rt::nativeFunction([&](rt::Args) { return vars->get(rt::String("answer")); })));
  auto script = R"~(<s><function run="f"><set id="x" value="note('child')"/></function><set id="x" value="note('next')"/></s>)~";
  struct Flag {
    rt::Dynamic answer;
    Notes expected;
  };
  // The answer works as two flags: 1 runs the children of the function element and 2 makes the run
  // wait. With 0 or false neither happens, true counts as 1, and 3 does both, running the children
  // once handleNext resumes it.
  const Flag flags[] = {
      {rt::Dynamic(false), {"next", "complete"}},
      {rt::Dynamic(0), {"next", "complete"}},
      {rt::Dynamic(true), {"child", "next", "complete"}},
      {rt::Dynamic(1), {"child", "next", "complete"}},
      {rt::Dynamic(2), {}},
      {rt::Dynamic(3), {}},
  };
  for (const Flag& f : flags) {
    notes.clear();
    vars->set(rt::String("answer"), f.answer);
    auto h = handler(script);
    h->start();
    EXPECT_EQ(notes, f.expected) << f.answer.toString().std();
    if (f.answer == rt::Dynamic(3)) {
      h->handleNext();
      EXPECT_EQ(notes, (Notes{"child", "next", "complete"}));
    }
  }
  // The object form calls the escaped method name with the list and the continuation.
  notes.clear();
  auto obj = rt::make<rt::Anon>();
  // The size is 3 for the arguments 7 and 8 with the continuation behind them, and the 0 returned
  // lets the run go on.
  obj->set(rt::Atom("uuwork"), rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
             notes.push_back(std::to_string(a.size()) + ":" + rt::arg(a, 0).toString().std());
             return rt::Dynamic(0);
           })));
  vars->set(rt::String("obj"), rt::Dynamic(obj));
  run(R"~(<s><function object="obj" run="__work" args="7, 8"/><function object="nosuch" run="later"/></s>)~");
  EXPECT_EQ(notes, (Notes{"3:7", "complete"}));
  EXPECT_TRUE(traced("Script Error: "));
}

TEST_F(CommandTest, AFunctionThatCannotBeEnteredIsReportedAndTheRunGoesOn) {
  // The calls fail before a function is entered: an unknown name, a call text that does not parse
  // and an argument that cannot be evaluated. Nothing received the continuation, so the run does
  // not wait.
  EXPECT_EQ(run(R"~(<s><function run="nosuch"/><function run="note(" args="1"/><function run="note" args="nosuch"/>
                     <set id="x" value="note('after')"/></s>)~"),
            (Notes{"after", "complete"}));
  int errors = 0;
  for (const std::string& l : eventstest::traceLines()) errors += l.find("Script Error: ") != std::string::npos;
  EXPECT_EQ(errors, 3);
  // The reported text shows that the call is evaluated as script, with null for the missing
  // arguments and the continuation under the name handleNext; that name must not stay behind in
  // the script's variables.
  EXPECT_TRUE(traced("\nnosuch(null,handleNext)"));
  EXPECT_FALSE(vars->exists(rt::String("handleNext")));
}

TEST_F(CommandTest, AFunctionFailingAfterItWasEnteredWaits) {
  vars->set(rt::String("boom"),
            rt::Dynamic(rt::nativeFunction([](rt::Args) -> rt::Dynamic { rt::throwString("inside"); })));
  // Once the function has been entered, its failure is traced but the run stays where it is:
  // neither "after" nor completion is noted.
  EXPECT_TRUE(run(R"~(<s><function run="boom"/><set id="x" value="note('after')"/></s>)~").empty());
  EXPECT_TRUE(traced("Script Error: inside"));
}

TEST_F(CommandTest, UnknownElementsGoToTheCallback) {
  std::string seen;
  auto h = handler(R"~(<s><custom a="1"/><other/><set id="x" value="note('b')"/></s>)~", "p/");
  h->onUnknownNode = rt::nativeFunction([&](rt::Args a) {
    seen += rt::arg(a, 0).as<rt::Xml>()->get_nodeName().std() + "@" + rt::arg(a, 1).toString().std() + ";";
    // After the first element seen holds "custom@p/;", 10 characters, so the answer is 0 and the
    // run goes on; after the second it holds 19, so the answer is 1 and the run waits.
    return seen.size() > 12 ? rt::Dynamic(1) : rt::Dynamic(0);
  });
  h->start();
  EXPECT_EQ(seen, "custom@p/;other@p/;");
  EXPECT_TRUE(notes.empty());  // "other" answered 1: the run waits
  h->handleNext();
  EXPECT_EQ(notes, (Notes{"b", "complete"}));
}

}  // namespace
