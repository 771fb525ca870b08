// The interpreter's construction, the stop values, its cycle collection and
// its binding table. The rest lives by concern: interp/Run.cpp (running a
// tree, budgets), interp/Scopes.cpp (names, declarations, scopes and frames),
// interp/Operators.cpp (the operator table, operators and assignments),
// interp/Control.cpp (loops, switch, try), interp/Objects.cpp (fields,
// elements, literals) and interp/Calls.cpp (calls, script functions).

#include "ember/Interp.hpp"

#include <vector>

#include "ember/Code.hpp"
#include "ember/Scope.hpp"
#include "ember/StopValue.hpp"
#include "ember/VmStack.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace ember {

using rt::Dynamic;

namespace {

Dynamic makeStop(const char* what) { return Dynamic(rt::make<StopValue>(what)); }

Dynamic traceFunction(rt::Args a) {
  rt::Ref<rt::Anon> rec = Interp::posInfos();
  Dynamic first = rt::arg(a, 0);
  rt::PosInfos pos{rt::String("ember"), 0, rt::String(), rt::String(), Dynamic()};
  if (a.size() > 1) {
    auto rest = rt::make<rt::DynArray>(std::vector<Dynamic>(a.begin() + 1, a.end()));
    rec->set("customParams", rest);
    pos.customParams = rest;
  }
  rt::Trace::trace(Dynamic(first.toString()), pos);
  return Dynamic();
}

}  // namespace

Dynamic Interp::SBreak = makeStop("break");
Dynamic Interp::SContinue = makeStop("continue");
Dynamic Interp::SReturn = makeStop("return");

// --- construction -------------------------------------------------------------

Interp::Interp(rt::Ref<rt::DynStringMap> vars) {
  // The pools never grow past these sizes, so handing a scope back (on every
  // call's way out, failures included) never allocates.
  spare_.reserve(kSpareScopes);
  spareCells_.reserve(kSpareCells);
  locals = rt::make<Scope>();
  depth = 0;
  if (vars) {
    variables = std::move(vars);
  } else {
    // Keyed by the names' interned texts, as a script's own declarations
    // are: a read of one remembers its entry only for such a key (see
    // Exec::name), so "true" and "false" in a loop are one check each, not
    // a look-up.
    variables = rt::make<rt::DynStringMap>();
    variables->set(rt::Atom("null").str(), Dynamic());
    variables->set(rt::Atom("true").str(), Dynamic(true));
    variables->set(rt::Atom("false").str(), Dynamic(false));
    variables->set(rt::Atom("trace").str(), Dynamic(rt::nativeFunction(&traceFunction)));
  }
  initOps();
}

// A table that outlives its interpreter must not write into it.
Interp::~Interp() { unwatchTable(); }

void Interp::__traverse(rt::Tracer& t) {
  // variables, locals, binops and returnValue are fields of the binding
  // table, which the base walks.
  rt::Object::__traverse(t);
  t.visit(table_);
  for (const rt::Ref<Scope>& s : spare_) t.visit(s);
  for (const rt::Ref<Cell>& c : spareCells_) t.visit(c);
  for (const Decl& d : declared_) t.visit(d.old);
  for (const Undo& u : undo_) t.visit(u.old);
  for (const Frame* f = frame_; f; f = f->prev) {
    const int32_t n = f->nregs > f->code->nslots ? f->nregs : f->code->nslots;
    for (int32_t i = 0; i < n; ++i) t.visit(f->slots[i]);
  }
}

void Interp::__clearRefs() {
  rt::Object::__clearRefs();
  unwatchTable();
  table_ = nullptr;
  spare_.clear();
  spareCells_.clear();
  for (Decl& d : declared_) d.old = nullptr;
}

rt::Ref<rt::Anon> Interp::posInfos() { return rt::anon({{"fileName", "ember"}, {"lineNumber", 0}}); }

// --- reflection -------------------------------------------------------------------------------

namespace {

rt::Ref<Expr> nodeArg(rt::Args a, size_t i) {
  rt::Ref<Expr> e = Expr::fromValue(rt::arg(a, i));
  if (!e) rt::throwNullReference();
  return e;
}
rt::Atom nameArg(rt::Args a, size_t i) { return rt::Atom(rt::arg(a, i).toString()); }
// The values of an argument holding a script array (a list of arguments).
std::vector<Dynamic> listArg(rt::Args a, size_t i) {
  std::vector<Dynamic> out;
  if (auto arr = rt::arg(a, i).as<rt::ArrayBase>())
    for (int32_t k = 0; k < arr->length(); ++k) out.push_back(arr->getDyn(k));
  return out;
}

}  // namespace

RT_REGISTER(Interp, "ember.Interp", rt::Object)
void Interp::__reflect(rt::ClassBuilder<Interp>& b) {
  b.ctor<rt::Ref<rt::DynStringMap>>()
      .field("variables", &Interp::variables)
      .property("locals", &Interp::locals, &Interp::currentLocals, &Interp::setLocals)
      .field("binops", &Interp::binops)
      .field("depth", &Interp::depth)
      .field("inTry", &Interp::inTry)
      .property("declared", &Interp::declaredRecords, nullptr)
      .field("returnValue", &Interp::returnValue)
      .staticField("SBreak", &Interp::SBreak)
      .staticField("SContinue", &Interp::SContinue)
      .staticField("SReturn", &Interp::SReturn)
      .rawMethod(
          "execute",
          [](Interp& in, rt::Args a) -> Dynamic {
            return in.execute(nodeArg(a, 0), Scope::convertFrom(rt::arg(a, 1)));
          },
          2)
      .rawMethod(
          "exprReturn", [](Interp& in, rt::Args a) -> Dynamic { return in.exprReturn(nodeArg(a, 0).get()); }, 1)
      .rawMethod(
          "expr", [](Interp& in, rt::Args a) -> Dynamic { return in.expr(nodeArg(a, 0).get()); }, 1)
      .rawMethod(
          "resolve", [](Interp& in, rt::Args a) -> Dynamic { return in.resolve(nameArg(a, 0)); }, 1)
      .method("restore", &Interp::restore)
      .rawMethod(
          "duplicate",
          [](Interp&, rt::Args a) -> Dynamic { return Dynamic(duplicate(Scope::convertFrom(rt::arg(a, 0)))); }, 1)
      .rawMethod(
          "posInfos", [](Interp&, rt::Args) -> Dynamic { return Dynamic(posInfos()); }, 0)
      .method("initOps", &Interp::initOps)
      .rawMethod(
          "assign",
          [](Interp& in, rt::Args a) -> Dynamic { return in.assign(nodeArg(a, 0).get(), nodeArg(a, 1).get()); }, 2)
      .method("assignOp", &Interp::assignOp)
      .rawMethod(
          "evalAssignOp",
          [](Interp& in, rt::Args a) -> Dynamic {
            return in.evalAssignOp(rt::arg(a, 0).toString(), rt::arg(a, 1), nodeArg(a, 2).get(), nodeArg(a, 3).get());
          },
          4)
      .rawMethod(
          "increment",
          [](Interp& in, rt::Args a) -> Dynamic {
            return in.increment(nodeArg(a, 0).get(), rt::arg(a, 1).toBool(), rt::arg(a, 2).toInt());
          },
          3)
      .rawMethod(
          "whileLoop",
          [](Interp& in, rt::Args a) -> Dynamic { return in.whileLoop(nodeArg(a, 0).get(), nodeArg(a, 1).get()); }, 2)
      .rawMethod(
          "doWhileLoop",
          [](Interp& in, rt::Args a) -> Dynamic { return in.doWhileLoop(nodeArg(a, 0).get(), nodeArg(a, 1).get()); }, 2)
      .rawMethod(
          "forLoop",
          [](Interp& in, rt::Args a) -> Dynamic {
            rt::Ref<Expr> it = nodeArg(a, 1), body = nodeArg(a, 2);
            return in.forLoop(nameArg(a, 0), it.get(), body.get());
          },
          3)
      .method("makeIterator", &Interp::makeIterator)
      .rawMethod(
          "get", [](Interp& in, rt::Args a) -> Dynamic { return in.get(rt::arg(a, 0), nameArg(a, 1)); }, 2)
      .rawMethod(
          "set", [](Interp& in, rt::Args a) -> Dynamic { return in.set(rt::arg(a, 0), nameArg(a, 1), rt::arg(a, 2)); },
          3)
      .rawMethod(
          "fcall",
          [](Interp& in, rt::Args a) -> Dynamic {
            std::vector<Dynamic> list = listArg(a, 2);
            return in.fcall(rt::arg(a, 0), nameArg(a, 1), rt::Args(list.data(), list.size()));
          },
          3)
      .rawMethod(
          "call",
          [](Interp& in, rt::Args a) -> Dynamic {
            std::vector<Dynamic> list = listArg(a, 2);
            return in.call(rt::arg(a, 0), rt::arg(a, 1), rt::Args(list.data(), list.size()));
          },
          3)
      .rawMethod(
          "cnew",
          [](Interp& in, rt::Args a) -> Dynamic {
            std::vector<Dynamic> list = listArg(a, 1);
            return in.cnew(nameArg(a, 0), rt::Args(list.data(), list.size()));
          },
          2);
}

}  // namespace ember
