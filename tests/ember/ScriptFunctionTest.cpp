// The cycle-collection hooks of the script engine's classes: each reports
// the strong references it holds, and clearing them leaves it safe to use.

#include <gtest/gtest.h>

#include <map>

#include "InterpTestSupport.hpp"
#include "ember/Interp.hpp"
#include "ember/ScriptFunction.hpp"
#include "runtime/Function.hpp"

namespace embertest {
namespace {

// Counts the references reported per object.
class CountingTracer : public rt::Tracer {
 public:
  using rt::Tracer::visit;
  void visit(const rt::Object* o) override {
    if (o) ++seen[o];
  }
  int count(const rt::Object* o) const {
    auto it = seen.find(o);
    return it == seen.end() ? 0 : it->second;
  }
  std::map<const rt::Object*, int> seen;
};

TEST(EmberCycleHooks, CellAndScope) {
  auto arr = rt::make<rt::DynArray>();
  auto cell = rt::make<ember::Cell>(rt::Dynamic(arr));
  CountingTracer t;
  cell->__traverse(t);
  EXPECT_EQ(t.count(arr.get()), 1);
  EXPECT_EQ(t.seen.size(), 1u);
  cell->__clearRefs();
  EXPECT_TRUE(cell->r.isNull());
  EXPECT_EQ(cell->toString().std(), "{r: null}");

  auto scope = rt::make<ember::Scope>();
  scope->put("a", cell);
  CountingTracer ts;
  scope->__traverse(ts);
  EXPECT_EQ(ts.count(cell.get()), 1);
  scope->__clearRefs();
  EXPECT_EQ(scope->sizeDyn(), 0);
  scope->put("b", rt::make<ember::Cell>(rt::Dynamic(2)));
  EXPECT_EQ(scope->find("b")->r.toInt(), 2);
}

TEST(EmberCycleHooks, ScriptFunctionReportsItsCellsAndBreaksItsCycle) {
  TraceCapture quiet;
  auto in = rt::make<ember::Interp>();
  // A function that calls itself by name holds the cell that holds it.
  rt::Dynamic f = in->execute(parse("function mk() { var n = 3; function self(k) return if (k == 0) n else self(k - 1); "
                                    "return self; } mk()"));
  auto sf = f.as<ember::ScriptFunction>();
  ASSERT_TRUE(sf);
  CountingTracer t;
  sf->__traverse(t);
  EXPECT_EQ(t.count(in.get()), 1);
  EXPECT_EQ(t.count(in->variables.get()), 1);
  ember::Cell* selfCell = sf->captured()->find("self");
  ember::Cell* nCell = sf->captured()->find("n");
  ASSERT_TRUE(selfCell && nCell);
  EXPECT_EQ(selfCell->r.object(), sf.get());
  EXPECT_GE(t.count(selfCell), 1);
  EXPECT_GE(t.count(nCell), 1);
  EXPECT_EQ(rt::callFunction(f, {rt::Dynamic(2)}).toInt(), 3);
  sf->__clearRefs();
  CountingTracer after;
  sf->__traverse(after);
  EXPECT_TRUE(after.seen.empty());
  // Calling it now fails cleanly; its name is still known.
  EXPECT_EQ(sf->name().std(), "self");
  try {
    rt::callFunction(f, {rt::Dynamic(1)});
    ADD_FAILURE() << "no failure";
  } catch (const rt::Throw& e) {
    EXPECT_EQ(e.value().toString().std(), "Null Object Reference");
  }
  in->variables->clear();
}

TEST(EmberCycleHooks, InterpReportsItsStateAndItsRunningFrames) {
  auto in = rt::make<ember::Interp>();
  ember::Interp* self = in.get();
  auto held = rt::make<rt::DynArray>();
  int framesSeen = -1;
  in->variables->set("held", rt::Dynamic(held));
  in->variables->set("probe", rt::Dynamic(rt::nativeFunction([self, &framesSeen](rt::Args a) {
                       CountingTracer t;
                       self->__traverse(t);
                       framesSeen = t.count(rt::arg(a, 0).object());
                       return rt::Dynamic();
                     })));
  CountingTracer t;
  in->__traverse(t);
  EXPECT_EQ(t.count(in->variables.get()), 1);
  EXPECT_EQ(t.count(in->locals.get()), 1);
  EXPECT_GE(t.count(in->binops.get()), 1);
  // A local of the running script is reported through its frame: its
  // slot, and on bytecode the register holding the call's argument too.
  auto tree = parse("var mine = [1]; probe(mine); 'done'");
  in->useBytecode = true;
  EXPECT_EQ(in->execute(tree).toString().std(), "done");
  EXPECT_EQ(framesSeen, 2);
  in->useBytecode = false;
  EXPECT_EQ(in->execute(tree).toString().std(), "done");
  EXPECT_EQ(framesSeen, 1);

  in->__clearRefs();
  CountingTracer after;
  in->__traverse(after);
  EXPECT_TRUE(after.seen.empty());
  // Usable and destroyable afterwards: runs fail cleanly until the maps are back.
  EXPECT_EQ(run(*in, "1 + 1"), "throw:Null Object Reference");
  in->variables = rt::make<rt::DynStringMap>();
  in->initOps();
  EXPECT_EQ(run(*in, "1 + 1"), "Int:2");
}

}  // namespace
}  // namespace embertest
