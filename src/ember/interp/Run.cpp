// Running: a tree's resolved form (`execute`), the reflective evaluation of
// a node and of a function body or script, and the run's charges.

#include "ember/Interp.hpp"

#include <algorithm>

#include "ember/Bytecode.hpp"
#include "ember/Code.hpp"
#include "ember/Exec.hpp"
#include "ember/FrameStore.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/Limits.hpp"
#include "ember/Program.hpp"
#include "ember/StackGuard.hpp"
#include "ember/Vm.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;
using interp_detail::isStop;
using interp_detail::node;
using interp_detail::overflowText;
using interp_detail::ScopeExit;

namespace {
// A run started with Interp.stepBudget >= 0 charges a budget of its own:
// the steps come from the field and what is left goes back to it when the
// run ends; the memory allowance is the running budget's, if one is
// installed. Meanwhile the field reads -1, so a nested run on the same
// interpreter draws on the same budget, and what the run used is taken from
// the outer budget too.
class FieldBudget {
 public:
  explicit FieldBudget(int64_t& field)
      : field_(field), active_(field >= 0), outer_(rt::RunBudget::current()), use_(active_ ? &own_ : outer_) {
    if (!active_) return;
    own_.steps = field;
    own_.memory = outer_ ? outer_->memory : -1;
    field = -1;
  }
  ~FieldBudget() {
    if (!active_) return;
    if (outer_) {
      if (outer_->steps >= 0) outer_->steps = std::max<int64_t>(0, outer_->steps - (start_ - own_.steps));
      if (outer_->memory >= 0) outer_->memory = own_.memory;
    }
    field_ = own_.steps;
  }
  FieldBudget(const FieldBudget&) = delete;
  FieldBudget& operator=(const FieldBudget&) = delete;

 private:
  int64_t& field_;
  const int64_t start_ = field_;
  const bool active_;
  rt::RunBudget* const outer_;
  rt::RunBudget own_;
  // The run's own budget is installed while the run lasts; a run without one
  // leaves the running budget installed (the guard puts back what it found).
  rt::RunBudget::Use use_;
};
// A return reached in tail position (Interp::evalTail): its value handed
// over directly, as exprReturn would give it.
Dynamic tailReturn(Interp& in, const Expr* ret, bool& returned) {
  Dynamic v = Exec::finish(&in, ret->e1 ? in.expr(ret->e1.get()) : Dynamic());
  returned = true;
  return v;
}
}  // namespace

Dynamic Interp::execute(const rt::Ref<Expr>& tree, const rt::Ref<Scope>& scope) {
  rt::CycleCollector::Busy busy;  // no collection while script code runs
  FieldBudget budget(stepBudget);
  const Expr* e = node(tree);
  rt::Ref<Program> program = Program::of(e);
  const Code& code = program->top();
  const int32_t savedDepth = depth;
  const int32_t savedDecl = declaredLength();
  const size_t mark = undo_.size();
  rt::Ref<Scope> savedLocals = std::move(locals);
  const bool own = !scope;
  locals = own ? takeScope() : scope;
  // The starting scope stays alive for the run, whatever is put into
  // `locals` meanwhile.
  rt::Ref<Scope> base = locals;
  depth = 0;
  const Bytecode* bc = useBytecode ? code.bytecode : nullptr;
  FrameStore store(bc ? bc->nregs : code.nslots);
  Frame frame;
  frame.in = this;
  frame.slots = store.slots();
  frame.active = store.active();
  frame.nregs = bc ? bc->nregs : 0;
  frame.code = &code;
  frame.program = program.get();
  frame.base = base.get();
  frame.prev = frame_;
  frame_ = &frame;
  auto leave = [&]() noexcept {
    rollback(mark);
    frame_ = frame.prev;
    restore(savedDecl);
    rt::Ref<Scope> mine = std::move(locals);
    locals = std::move(savedLocals);
    depth = savedDepth;
    if (own) {
      mine = nullptr;
      recycle(std::move(base));
    }
  };
  Dynamic v;
  try {
    v = bc ? Vm::run(*bc, frame) : Exec::runCode(code, frame);
  } catch (...) {
    leave();
    throw;
  }
  leave();
  return v;
}

Dynamic Interp::exprReturn(const Expr* e) {
  bool returned = false;
  Dynamic v = evalTail(e, returned);
  if (returned) return v;
  return Exec::finish(this, std::move(v));
}

// Evaluates a function body or script as expr() does, except that a
// "return" reached through statements of blocks and branches of "if" hands
// its value over directly (`returned` set) instead of travelling up as
// SReturn with the value in returnValue; the outcome (Exec::finish of the
// value), returnValue left null, is the same.
Dynamic Interp::evalTail(const Expr* e, bool& returned) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EReturn:
      return tailReturn(*this, e, returned);
    case K::EBlock: {
      if (!StackGuard::ok()) overflow();
      const size_t n = e->list.size();
      if (n == 0) return Dynamic();
      ScopeExit exit{*this, declaredLength()};
      for (size_t i = 0; i + 1 < n; ++i) {
        const Expr* x = e->list[i].get();
        // The common "if (c) return v;" is taken here without a call.
        if (x && x->kind == K::EIf && !x->e3 && x->e2 && x->e2->kind == K::EReturn) {
          if (!test(x->e1.get())) continue;
          return tailReturn(*this, x->e2.get(), returned);
        }
        Dynamic v = x && x->kind == K::EBinop ? stmt(x) : evalTail(x, returned);
        if (returned || isStop(v)) return v;
      }
      const Expr* last = e->list[n - 1].get();
      if (last && last->kind == K::EReturn) return tailReturn(*this, last, returned);
      return evalTail(last, returned);
    }
    case K::EIf:
      if (test(e->e1.get())) return evalTail(e->e2.get(), returned);
      if (e->e3) return evalTail(e->e3.get(), returned);
      return Dynamic();
    default:
      return expr(e);
  }
}

void Interp::overflow() { rt::throwValue(Dynamic(overflowText())); }

// Logging a failure with its stack costs far more than a step.
void Interp::chargeFailure() { rt::RunBudget::chargeSteps(Limits::failureSteps); }

// A string result costs a step, and one more per 64 bytes (its memory is
// charged where it is made): making a string takes about as long as a loop
// pass. Callers test for a string first, which is cheaper than the budget
// look-up.
void Interp::chargeText(const Dynamic& v) {
  if (v.isString()) rt::RunBudget::chargeSteps(1 + v.rawString().byteLength() / 64);
}

Dynamic Interp::expr(const Expr* e) {
  // A thin dispatcher: every kind has its own function, so this frame stays
  // small and most cases leave by a plain jump.
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EConst:
      return e->value;
    case K::EIdent:
      return evalIdent(e);
    case K::EVar:
      return evalVar(e);
    case K::EParent:
    case K::EMeta:
    case K::ECheckType:
      return expr(e->e1.get());
    case K::EBlock:
      return evalBlock(e);
    case K::EField:
      return evalField(e);
    case K::EBinop:
      return evalBinop(e);
    case K::EUnop:
      return evalUnop(e);
    case K::ECall:
      return evalCall(e);
    case K::EIf:
    case K::ETernary:
      return evalIf(e);
    case K::EWhile:
      return whileLoop(e->e1.get(), e->e2.get());
    case K::EDoWhile:
      return doWhileLoop(e->e1.get(), e->e2.get());
    case K::EFor:
      return forLoop(e->atom, e->e1.get(), e->e2.get());
    case K::EBreak:
      return SBreak;
    case K::EContinue:
      return SContinue;
    case K::EFunction:
      return evalFunction(e);
    case K::EReturn:
      return evalReturn(e);
    case K::EArray:
      return evalIndex(e);
    case K::EArrayDecl:
      return evalArrayDecl(e);
    case K::ENew:
      return evalNew(e);
    case K::EThrow:
      return evalThrow(e);
    case K::ETry:
      return evalTry(e);
    case K::EObject:
      return evalObject(e);
    case K::ESwitch:
      return evalSwitch(e);
  }
  return Dynamic();
}

Dynamic Interp::evalIf(const Expr* e) {
  if (test(e->e1.get())) return expr(e->e2.get());
  return e->e3 ? expr(e->e3.get()) : Dynamic();
}

// A return whose value is itself the return stop value (a "return" run
// inside its expression, as in "return return x") keeps the value that
// return handed over: the function ends with it.
Dynamic Interp::evalReturn(const Expr* e) {
  Dynamic v = e->e1 ? expr(e->e1.get()) : Dynamic();
  if (v.object() != SReturn.object()) returnValue = std::move(v);
  return SReturn;
}



Dynamic Interp::evalThrow(const Expr* e) {
  Dynamic v = expr(e->e1.get());
  rt::RunBudget::chargeSteps(Limits::throwSteps);
  rt::throwValue(v);
}

}  // namespace ember
