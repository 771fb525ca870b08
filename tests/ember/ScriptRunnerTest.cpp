#include "ember/ScriptRunner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InterpTestSupport.hpp"
#include "ember/Cell.hpp"
#include "ember/ScriptFunction.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/TextForm.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRAGMERE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(CRAGMERE_TEST_ASAN)
#define CRAGMERE_TEST_ASAN 1
#endif
#ifdef CRAGMERE_TEST_ASAN
#include <cstddef>
// The sanitizer runtime's count of the bytes its allocator hands out (GCC's
// runtime has it, though GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using embertest::TraceCapture;

// The bytes the heap holds now: the allocator's blocks in use (headers and
// rounding included) and its mapped chunks; the sanitizer's count of bytes
// asked for where it replaces the allocator.
int64_t heapInUse() {
#ifdef CRAGMERE_TEST_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.uordblks + m.hblkhd);
#endif
}

// Smaller limits than the game's, so that every hostile script reaches one
// quickly; restored after each test.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSteps_ = ember::ScriptRunner::stepsPerRun;
    savedMemory_ = ember::ScriptRunner::memoryPerRun;
    ember::ScriptRunner::stepsPerRun = 300'000;
    ember::ScriptRunner::memoryPerRun = 32 << 20;
    in = rt::make<ember::Interp>();
  }
  void TearDown() override {
    in->variables->clear();  // top-level script functions hold the interpreter
    ember::ScriptRunner::stepsPerRun = savedSteps_;
    ember::ScriptRunner::memoryPerRun = savedMemory_;
    ember::ScriptRunner::clearCache();
  }
  rt::Dynamic run(const std::string& script, const char* source = "test.xml, item 'lamp'") {
    return ember::ScriptRunner::run(*in, rt::String(script), rt::String(source));
  }
  // The interpreter is back at rest and runs an ordinary script.
  void expectUsable(const std::string& name) {
    EXPECT_EQ(in->depth, 0) << name;
    EXPECT_FALSE(in->inTry) << name;
    EXPECT_EQ(in->declaredLength(), 0) << name;
    EXPECT_EQ(rt::RunBudget::current(), nullptr) << name;
    EXPECT_EQ(run("var n = 0; for (i in 0...10) n += i; n").toInt(), 45) << name;
  }

  rt::Ref<ember::Interp> in;

 private:
  int64_t savedSteps_ = 0, savedMemory_ = 0;
};

const std::string kShared = "var a = [1]; for (i in 0...40) a = [a, a]; ";
const std::string kSharedRecord = "var r = {x: 1}; for (i in 0...40) r = {a: r, b: r}; ";
const std::string kBig = "var big = []; big.resize(100000); ";
const std::string kText = "var s = 'a,'; for (i in 0...16) s = s + s; ";  // 131,072 bytes
const std::string kSource = "test.xml, item 'lamp': ";
const std::string kSteps = kSource + "script stopped: Step budget exhausted (300000 steps per run)";
const std::string kMemory = kSource + "script stopped: Memory allowance exhausted (33554432 bytes per run)";
const std::string kSmallMemory = kSource + "script stopped: Memory allowance exhausted (4194304 bytes per run)";

struct Hostile {
  const char* name;
  std::string script;
  std::string line;  // the one trace line expected
  int64_t memory = 32 << 20;
};

TEST_F(ScriptRunnerTest, HostileScriptsEndWithinTheirBudget) {
  const std::vector<Hostile> cases = {
      {"endless loop", "while (true) {}", kSteps},
      {"endless loop caught by try", "while (true) try { while (true) {} } catch (e: Dynamic) {}", kSteps},
      {"endless do loop", "do {} while (true)", kSteps},
      {"copies in a loop", kBig + "for (i in 0...20000) big.copy()", kSteps},
      {"searches in a loop", kBig + "for (i in 0...20000) big.indexOf(7)", kSteps},
      {"contains in a loop", kBig + "for (i in 0...20000) big.contains(7)", kSteps},
      {"lastIndexOf in a loop", kBig + "for (i in 0...20000) big.lastIndexOf(7)", kSteps},
      {"remove in a loop", kBig + "for (i in 0...20000) big.remove(7)", kSteps},
      {"text forms in a loop", kBig + "for (i in 0...20000) big.toString()", kSteps},
      {"joins in a loop", kBig + "for (i in 0...20000) big.join(',')", kSteps},
      {"slices in a loop", kBig + "for (i in 0...20000) big.slice(0)", kSteps},
      {"maps in a loop", kBig + "for (i in 0...20000) big.map(function(x) return x)", kSteps},
      {"splits in a loop", kText + "for (i in 0...20000) s.split(',')", kSteps},
      {"string searches in a loop", kText + "for (i in 0...20000) s.indexOf('b')", kSteps},
      {"upper case in a loop", kText + "for (i in 0...20000) s.toUpperCase()", kSteps},
      {"substrings in a loop", kText + "for (i in 0...20000) s.substr(1)", kSteps},
      {"printing shared parts in a loop", kShared + "for (i in 0...1000) '' + a", kSteps},
      {"resize", "var a = []; a.resize(2000000000)", kMemory},
      {"huge index", "var a = []; a[2000000000] = 1", kMemory},
      {"repeated concat", "var a = [1]; while (true) a = a.concat(a)", kMemory},
      {"doubling a string", "var s = 'ab'; while (true) s = s + s", kSteps},
      {"doubling a string, less memory", "var s = 'ab'; while (true) s = s + s", kSmallMemory, 4 << 20},
      {"many records kept", "var keep = []; while (true) keep.push({a: 1, b: 2, c: 3})", kSmallMemory, 4 << 20},
      {"many map entries", "var m = [0 => 0]; var i = 0; while (true) m[i++] = i", kSmallMemory, 4 << 20},
      {"many strings kept", "var keep = []; var i = 0; while (true) keep.push('item ' + i++)", kSmallMemory, 4 << 20},
      {"limit caught by try", "try { var a = []; a.resize(2000000000); } catch (e: Dynamic) 'caught'", kMemory},
      {"limit inside a function", "function f() { while (true) {} } f(); 'after'", kSteps},
      {"join with a huge separator",
       "var sep = 'x'; for (i in 0...20) sep = sep + sep; var a = []; a.resize(3000); a.join(sep)",
       "test.xml, item 'lamp': script failed: Join result too large"},
      {"recursion", "function f(n) return f(n + 1); f(0)", "test.xml, item 'lamp': script failed: Stack overflow"},
      {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
       "test.xml, item 'lamp': script failed: Stack overflow"},
  };
  for (const Hostile& c : cases) {
    ember::ScriptRunner::memoryPerRun = c.memory;
    TraceCapture trace;
    rt::Dynamic v = run(c.script);
    EXPECT_TRUE(v.isNull()) << c.name;
    ASSERT_EQ(trace.lines().size(), 1u) << c.name << ": " << TraceCapture::joined().substr(0, 300);
    EXPECT_EQ(trace.lines()[0].text, c.line) << c.name;
    expectUsable(c.name);
  }
}

// Shapes that share parts print in time linear in the text produced, cut at
// the cap with a visible mark.
TEST_F(ScriptRunnerTest, SharedStructuresPrintUpToTheCap) {
  ember::ScriptRunner::stepsPerRun = 2'000'000;  // a cut text form costs about 100,000
  const size_t cap = rt::TextForm::maxBytes;
  const std::string mark = rt::TextForm::cutMark;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"concatenation", kShared + "'' + a"},
      {"toString", kShared + "a.toString()"},
      {"records", kSharedRecord + "'' + r"},
      {"a map holding it", kShared + "var m = [1 => a]; '' + m"},
  };
  for (const auto& [name, script] : cases) {
    TraceCapture trace;
    rt::Dynamic v = run(script);
    ASSERT_TRUE(v.isString()) << name << ": " << TraceCapture::joined().substr(0, 300);
    std::string text = v.toString().std();
    EXPECT_LE(text.size(), cap + mark.size()) << name;
    EXPECT_GE(text.size(), cap - 8) << name;
    EXPECT_EQ(text.substr(text.size() - mark.size()), mark) << name;
    EXPECT_TRUE(trace.lines().empty()) << name;
  }
  {
    TraceCapture trace;
    EXPECT_TRUE(run(kShared + "trace(a); 1").isInt());
    ASSERT_EQ(trace.lines().size(), 1u);
    const std::string& line = trace.lines()[0].text;
    EXPECT_LE(line.size(), cap + mark.size());
    EXPECT_EQ(line.substr(line.size() - mark.size()), mark);
  }
  {
    // Each element of a join is cut on its own.
    rt::Dynamic v = run(kShared + "a.join(',')");
    ASSERT_TRUE(v.isString());
    EXPECT_LE(v.toString().byteLength(), 2 * (cap + mark.size()) + 1);
  }
  expectUsable("printing");
}

TEST_F(ScriptRunnerTest, OrdinaryScriptsRunAndGiveTheirValue) {
  TraceCapture trace;
  EXPECT_EQ(run("var a = [3, 1, 2]; a.sort(function(x, y) return x - y); a.join('-')").toString().std(), "1-2-3");
  EXPECT_EQ(run("var r = {a: [1, {b: 2}]}; '' + r").toString().std(), "{a: [1,{b: 2}]}");
  // A large but legitimate run: many short-lived values, within the limits.
  EXPECT_EQ(run("var n = 0; for (i in 0...50000) { var r = {v: i}; var s = 'x' + i; n += r.v; } n").toInt(),
            1249975000);
  EXPECT_TRUE(trace.lines().empty()) << TraceCapture::joined();
}

TEST_F(ScriptRunnerTest, FailuresAndParseErrorsAreLoggedWithTheSource) {
  TraceCapture trace;
  EXPECT_TRUE(run("throw 'broken'", "mods/thing.xml, onUse").isNull());
  EXPECT_TRUE(run("var = ;", "save 3").isNull());
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_EQ(trace.lines()[0].text, "mods/thing.xml, onUse: script failed: broken");
  EXPECT_EQ(trace.lines()[1].text.rfind("save 3: script failed: ", 0), 0u) << trace.lines()[1].text;
  expectUsable("failures");
}

TEST_F(ScriptRunnerTest, TreesAreKeptPerText) {
  const int64_t parsed = ember::ScriptRunner::parses();
  rt::Ref<ember::Expr> a = ember::ScriptRunner::parse(rt::String("1 + 2"));
  EXPECT_EQ(ember::ScriptRunner::parse(rt::String("1 + 2")).get(), a.get());
  EXPECT_EQ(ember::ScriptRunner::parses(), parsed + 1);
  EXPECT_NE(ember::ScriptRunner::parse(rt::String("1 + 3")).get(), a.get());
  ember::ScriptRunner::clearCache();
  EXPECT_NE(ember::ScriptRunner::parse(rt::String("1 + 2")).get(), a.get());
  EXPECT_EQ(ember::ScriptRunner::parses(), parsed + 3);
}

// A script the game runs from inside another run draws on the outer budget:
// nesting cannot multiply the allowance, and both runs are stopped.
TEST_F(ScriptRunnerTest, NestedRunsShareTheOuterBudget) {
  ember::Interp* self = in.get();
  int inner = 0;
  in->variables->set("runInner", rt::Dynamic(rt::nativeFunction([self, &inner](rt::Args) {
                       ++inner;
                       return ember::ScriptRunner::run(*self, rt::String("var n = 0; while (true) n++"),
                                                       rt::String("inner"));
                     })));
  TraceCapture trace;
  EXPECT_TRUE(run("while (true) runInner()", "outer").isNull());
  EXPECT_EQ(inner, 1);
  ASSERT_EQ(trace.lines().size(), 2u) << TraceCapture::joined();
  EXPECT_EQ(trace.lines()[0].text.rfind("inner: script stopped: Step budget exhausted", 0), 0u);
  EXPECT_EQ(trace.lines()[1].text.rfind("outer: script stopped: Step budget exhausted", 0), 0u);
  expectUsable("nested");
}

// --- memory of small values ------------------------------------------------------------

// A value scripts make in bulk, with what one of them really takes: the
// sizeof of each runtime object it is made of and of the storage it holds.
struct SmallValue {
  const char* name;
  std::string make;  // an expression, evaluated once per pass with `i` the pass
  int64_t bytes;
};

const std::vector<SmallValue>& smallValues() {
  using Dyn = rt::Dynamic;
  using IntEntry = rt::IntMap<Dyn>::Table::Entry;
  static const std::vector<SmallValue> all = {
      {"small arrays", "[1, 2]", sizeof(rt::DynArray) + 2 * sizeof(Dyn)},
      {"empty arrays", "[]", sizeof(rt::DynArray)},
      {"arrays of arrays", "[[i]]", 2 * sizeof(rt::DynArray) + 2 * sizeof(Dyn)},
      {"records", "{a: 1, b: i}", sizeof(rt::Anon) + 2 * sizeof(std::pair<rt::Atom, Dyn>)},
      {"maps", "[i => 1]", sizeof(rt::IntMap<Dyn>) + sizeof(IntEntry) + 16 * sizeof(int32_t)},
      // A closure over the pass's own variable: the function, its list of
      // captured cells and the cell.
      {"closures", "function() return i",
       sizeof(ember::ScriptFunction) + sizeof(rt::Ref<ember::Cell>) + sizeof(ember::Cell)},
  };
  return all;
}

// The real bytes of `keep` (an array of n values of one kind) with its elements.
int64_t realBytes(const rt::Dynamic& keep, const SmallValue& v) {
  auto a = keep.as<rt::DynArray>();
  if (!a) return 0;
  return static_cast<int64_t>(sizeof(rt::DynArray) + a->items().capacity() * sizeof(rt::Dynamic)) +
         a->length() * v.bytes;
}

// What a run is charged for the values it keeps is their real size, within
// half again either way: headers, fields and captured cells included.
TEST_F(ScriptRunnerTest, SmallValuesAreChargedTheirRealSize) {
  for (const SmallValue& v : smallValues()) {
    rt::RunBudget budget(-1, int64_t{1} << 30);
    rt::Dynamic keep;
    {
      rt::RunBudget::Use use(&budget);
      keep = in->execute(embertest::parse("var keep = []; for (i in 0...20000) keep.push(" + v.make + "); keep"));
    }
    const int64_t real = realBytes(keep, v);
    ASSERT_GT(real, 20000 * v.bytes) << v.name;
    EXPECT_GE(budget.held() * 3, real * 2) << v.name << ": charged " << budget.held() << " of " << real;
    EXPECT_LE(budget.held() * 2, real * 3) << v.name << ": charged " << budget.held() << " of " << real;
  }
}

// A run that keeps making small values stops once what they really take
// passes its allowance by at most half again.
TEST_F(ScriptRunnerTest, AnAllowanceStopsSmallValuesNearIt) {
  constexpr int64_t kAllowance = 4 << 20;
  for (const SmallValue& v : smallValues()) {
    rt::RunBudget budget(-1, kAllowance);
    {
      rt::RunBudget::Use use(&budget);
      // `keep` is a variable of the interpreter, so it outlives the stopped run.
      EXPECT_THROW(in->execute(embertest::parse("keep = []; for (i in 0...2000000000) keep.push(" + v.make + ")")),
                   rt::LimitExceeded)
          << v.name;
    }
    const int64_t real = realBytes(in->variables->get(rt::String("keep")), v);
    EXPECT_GT(real, kAllowance / 2) << v.name;
    EXPECT_LE(real * 2, kAllowance * 3) << v.name << ": " << real << " bytes made";
    in->variables->remove(rt::String("keep"));
  }
}

// Values a run makes and drops give their memory back: a long run of
// short-lived arrays, records, maps and closures stays within a small
// allowance, and nothing stays charged once they are gone.
TEST_F(ScriptRunnerTest, DroppedValuesGiveTheirMemoryBack) {
  rt::RunBudget budget(-1, 1 << 20);
  {
    rt::RunBudget::Use use(&budget);
    EXPECT_EQ(in->execute(embertest::parse("var n = 0; for (i in 0...200000) { var a = [i, [i]]; var r = {a: a}; "
                                           "var m = [i => r]; var f = function() return m; n = f()[i].a[0]; } n"))
                  .toInt(),
              199999);
  }
  EXPECT_FALSE(budget.exhausted());
  EXPECT_LT(budget.held(), 4096);
}

// What the heap really holds when an allowance stops a script that keeps
// small values (arrays of small arrays, of records, of closures, of maps) is
// within half again of the allowance, on both script paths.
TEST_F(ScriptRunnerTest, TheHeapAnAllowanceStopsIsNearIt) {
  // Not a power of two: a container grown by doubling holds up to twice
  // what it was charged for its length.
  constexpr int64_t kAllowance = 5 << 20;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"small arrays", "keep.push([i])"},
      {"pairs", "keep.push([i, i])"},
      {"arrays of small arrays", "keep.push([[i], [i]])"},
      {"written past the end", "keep[keep.length] = [i]"},
      {"records", "keep.push({a: i})"},
      {"records of two", "keep.push({a: 1, b: i})"},
      {"arrays of records", "keep.push([{a: i}])"},
      {"closures", "keep.push(function() return i)"},
      {"closures of two", "var j = i; keep.push(function() return i + j)"},
      {"maps", "keep.push([i => 1])"},
      {"empty arrays", "keep.push([])"},
      // One container that keeps growing by small values.
      {"pushed numbers", "keep.push(i)"},
      {"numbers written past the end", "keep[keep.length] = i"},
      {"numbers written at the end", "keep[i] = i"},
      {"map entries", "if (i == 0) keep = [0 => 0]; keep[i] = i"},
      {"string map entries", "if (i == 0) keep = ['' => 0]; keep['k' + i] = i"},
      {"resized", "keep.resize(keep.length + 1)"},
  };
  for (bool bytecode : {false, true}) {
    in->useBytecode = bytecode;
    for (const auto& [name, body] : cases) {
      const std::string what = std::string(name) + (bytecode ? " (bytecode)" : " (tree)");
      rt::Ref<ember::Expr> tree = embertest::parse("keep = []; for (i in 0...2000000000) { " + body + "; }");
      // Steps enough for many times the allowance in the smallest values,
      // so that a value not charged shows as a stop by steps.
      rt::RunBudget budget(4'000'000, kAllowance);
      const int64_t before = heapInUse();
      {
        rt::RunBudget::Use use(&budget);
        // `keep` is a variable of the interpreter, so it outlives the stopped run.
        try {
          in->execute(tree);
          ADD_FAILURE() << what << ": not stopped";
        } catch (const rt::LimitExceeded& e) {
          EXPECT_EQ(e.which(), rt::LimitExceeded::Limit::Memory) << what << ": " << e.what();
        } catch (...) {
          ADD_FAILURE() << what << ": " << rt::currentExceptionValue().toString().std();
        }
      }
      const int64_t held = heapInUse() - before;
      EXPECT_GT(held, kAllowance / 3) << what << ": " << held << " bytes held";
      EXPECT_LE(held * 2, kAllowance * 3) << what << ": " << held << " bytes held";
      in->variables->remove(rt::String("keep"));
    }
  }
  in->useBytecode = false;
}

}  // namespace
