#include "ember/Interp.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <new>
#include <string>
#include <typeinfo>

#include "ember/ArgList.hpp"
#include "ember/Error.hpp"
#include "ember/Exec.hpp"
#include "ember/FailureLog.hpp"
#include "ember/FrameStore.hpp"
#include "ember/IntIterator.hpp"
#include "ember/Limits.hpp"
#include "ember/OperatorFunction.hpp"
#include "ember/Operators.hpp"
#include "ember/Program.hpp"
#include "ember/SafeReflect.hpp"
#include "ember/ScriptFunction.hpp"
#include "ember/StackGuard.hpp"
#include "ember/ValueFunction.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EnumMap.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/ObjectMap.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace ember {

using rt::Dynamic;
using K = Expr::Kind;

namespace {

Dynamic makeStop(const char* what) { return Dynamic(rt::anon({{"__STOP", what}})); }

// The two failures that unwind through script function calls instead of
// being logged and swallowed by each: recognised by the identity of the
// thrown string, so a script that throws the same text makes an ordinary
// failure.
const rt::String& overflowText() {
  static const rt::String s(Limits::stackOverflow);
  return s;
}
bool isText(const Dynamic& v, const rt::String& s) { return v.isString() && v.rawString().data() == s.data(); }
bool isUnwinding(const Dynamic& v) { return isText(v, overflowText()); }

const rt::Atom& atomIterator() {
  static const rt::Atom a("iterator");
  return a;
}
const rt::Atom& atomHasNext() {
  static const rt::Atom a("hasNext");
  return a;
}
const rt::Atom& atomNext() {
  static const rt::Atom a("next");
  return a;
}

const char* opText(Op code) { return Exec::opText(code); }

bool isBinaryCode(Op code) { return code >= Op::Mod && code <= Op::AssignXor; }

// Whether evaluating a node can run code (and so change scopes): constants
// and names cannot.
inline bool isPlain(const Expr* e) { return e->kind == K::EConst || e->kind == K::EIdent; }

inline const Expr* node(const rt::Ref<Expr>& r) {
  const Expr* e = r.get();
  if (!e) rt::throwNullReference();
  return e;
}

// The escaped field name of an EField, computed once per node.
inline rt::Atom escapedName(const Expr* e) {
  if (!e->cache.atom.valid()) e->cache.atom = SafeReflect::escapeAtom(e->atom);
  return e->cache.atom;
}

Dynamic plusDelta(const Dynamic& v, int32_t delta) { return Exec::plusDelta(v, delta); }
Dynamic elementOf(const Dynamic& t, const Dynamic& index) { return Exec::elementOf(t, index); }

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

namespace {
inline bool isStop(const Dynamic& v) {
  rt::Object* o = v.object();
  return o && (o == Interp::SBreak.object() || o == Interp::SContinue.object() || o == Interp::SReturn.object());
}
}  // namespace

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
    variables = rt::make<rt::DynStringMap>();
    variables->set("null", Dynamic());
    variables->set("true", Dynamic(true));
    variables->set("false", Dynamic(false));
    variables->set("trace", Dynamic(rt::nativeFunction(&traceFunction)));
  }
  initOps();
}

Interp::~Interp() = default;

void Interp::initOps() {
  auto t = rt::make<OpTable>();
  static const Op builtins[] = {Op::Add, Op::Sub, Op::Mul, Op::Div,    Op::Mod,     Op::And,    Op::Or,
                                Op::Xor, Op::Shl, Op::Shr, Op::UShr,   Op::Eq,      Op::Neq,    Op::Ge,
                                Op::Le,  Op::Gt,  Op::Lt,  Op::BoolOr, Op::BoolAnd, Op::Assign, Op::Interval};
  for (Op code : builtins)
    t->set(opText(code), Dynamic(rt::make<OperatorFunction>(this, code, rt::String(opText(code)))));
  table_ = t;
  binops = t;
  static const Op compounds[] = {Op::AssignAdd, Op::AssignSub, Op::AssignMul, Op::AssignDiv,
                                 Op::AssignMod, Op::AssignAnd, Op::AssignOr,  Op::AssignXor,
                                 Op::AssignShl, Op::AssignShr, Op::AssignUShr};
  for (Op code : compounds) assignOp(opText(code), Dynamic(rt::make<ValueFunction>(code)));
  tableVersion_ = t->version();
}

void Interp::assignOp(const rt::String& op, const Dynamic& fop) {
  binops->setDyn(Dynamic(op), Dynamic(rt::make<OperatorFunction>(this, op, fop)));
}

// --- running --------------------------------------------------------------------

rt::Ref<Scope> Interp::takeScope() {
  if (spare_.empty()) return rt::make<Scope>();
  rt::Ref<Scope> s = std::move(spare_.back());
  spare_.pop_back();
  return s;
}

void Interp::recycle(rt::Ref<Scope>&& s) noexcept {
  // Only a scope nothing else holds can be reused unnoticed, and so can the
  // cells only that scope held.
  if (!s || s->refCount() != 1 || spare_.size() >= kSpareScopes) return;
  for (Scope::Entry& e : s->entriesForReuse())
    if (e.cell && e.cell->refCount() == 1 && spareCells_.size() < kSpareCells) {
      e.cell->r = Dynamic();
      spareCells_.push_back(std::move(e.cell));
    }
  s->reset();
  spare_.push_back(std::move(s));
}

rt::Ref<Cell> Interp::newCell(Dynamic v) {
  if (spareCells_.empty()) return rt::make<Cell>(std::move(v));
  rt::Ref<Cell> c = std::move(spareCells_.back());
  spareCells_.pop_back();
  c->r = std::move(v);
  return c;
}

namespace {
// A run started with Interp.stepBudget >= 0 charges a budget of its own:
// the steps come from the field and what is left goes back to it when the
// run ends; the memory allowance is the running budget's, if one is
// installed. Meanwhile the field reads -1, so a nested run on the same
// interpreter draws on the same budget, and what the run used is taken from
// the outer budget too.
class FieldBudget {
 public:
  explicit FieldBudget(int64_t& field) : field_(field) {
    if (field < 0) return;
    outer_ = rt::RunBudget::current();
    own_.steps = field;
    own_.memory = outer_ ? outer_->memory : -1;
    field = -1;
    use_.emplace(&own_);
  }
  ~FieldBudget() {
    if (!use_) return;
    use_.reset();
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
  rt::RunBudget* outer_ = nullptr;
  rt::RunBudget own_;
  std::optional<rt::RunBudget::Use> use_;
};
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
  FrameStore store(code.nslots);
  Frame frame;
  frame.in = this;
  frame.slots = store.slots();
  frame.active = store.active();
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
    v = Exec::runCode(code, frame);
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
  if (rt::Object* o = v.object()) {
    if (o == SReturn.object()) {
      Dynamic r = std::move(returnValue);
      returnValue = Dynamic();
      return r;
    }
    if (o == SBreak.object()) rt::throwString("Invalid break");
    if (o == SContinue.object()) rt::throwString("Invalid continue");
  }
  return v;
}

namespace {
// Puts the declarations of a block back when it is left, however it is left.
struct ScopeExit {
  Interp& in;
  int32_t old;
  ~ScopeExit() {
    if (in.declaredLength() == old) return;
    try {
      in.restore(old);
    } catch (...) {
      // Only running out of memory can end up here; whoever catches the
      // failure in flight restores the scope again.
    }
  }
};
}  // namespace

// Evaluates a function body or script as expr() does, except that a
// "return" reached through statements of blocks and branches of "if" hands
// its value over directly (`returned` set) instead of travelling up as
// SReturn with the value in returnValue; the outcome, returnValue left null,
// is the same.
Dynamic Interp::evalTail(const Expr* e, bool& returned) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EReturn:
      if (!returnValue.isNull()) returnValue = Dynamic();
      returned = true;
      return e->e1 ? expr(e->e1.get()) : Dynamic();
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
          if (!returnValue.isNull()) returnValue = Dynamic();
          returned = true;
          return x->e2->e1 ? expr(x->e2->e1.get()) : Dynamic();
        }
        Dynamic v = x && x->kind == K::EBinop ? stmt(x) : evalTail(x, returned);
        if (returned || isStop(v)) return v;
      }
      const Expr* last = e->list[n - 1].get();
      if (last && last->kind == K::EReturn) {
        if (!returnValue.isNull()) returnValue = Dynamic();
        returned = true;
        return last->e1 ? expr(last->e1.get()) : Dynamic();
      }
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
void Interp::chargeFailure() { rt::RunBudget::chargeSteps(2000); }

// Writing past the end fills the new slots: a step per 16 of them, and their
// memory.
void Interp::chargeGrowth(const rt::ArrayBase* a, int32_t index) {
  if (index <= a->length()) return;
  rt::RunBudget::chargeItems(static_cast<int64_t>(index) - a->length(), sizeof(Dynamic), 16);
}

void Interp::storeElement(const Dynamic& t, const Dynamic& i, const Dynamic& v) {
  rt::Object* o = t.object();
  if (!o) {
    if (t.isNull()) rt::throwNullReference();
    rt::throwString("Invalid array access");
  }
  if (o->__kind() == rt::ObjKind::Map) {
    static_cast<rt::MapBase*>(o)->setDyn(i, v);
  } else if (o->__kind() == rt::ObjKind::Array) {
    auto* a = static_cast<rt::ArrayBase*>(o);
    const int32_t idx = i.toInt();
    chargeGrowth(a, idx);
    a->setDyn(idx, v);
  } else {
    rt::throwString("Invalid array access");
  }
}

// A string result costs a step per 64 bytes (its memory is charged where it
// is made). Callers test for a string first, which is cheaper than the
// budget look-up.
void Interp::chargeText(const Dynamic& v) {
  if (v.isString()) rt::RunBudget::chargeWork(v.rawString().byteLength(), 64);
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

Dynamic Interp::evalField(const Expr* e) {
  Dynamic o = expr(e->e1.get());
  return fieldRead(e, o);
}

Dynamic Interp::evalIf(const Expr* e) {
  if (test(e->e1.get())) return expr(e->e2.get());
  return e->e3 ? expr(e->e3.get()) : Dynamic();
}

Dynamic Interp::evalReturn(const Expr* e) {
  returnValue = e->e1 ? expr(e->e1.get()) : Dynamic();
  return SReturn;
}

Dynamic Interp::evalThrow(const Expr* e) { rt::throwValue(expr(e->e1.get())); }

// --- names and scopes ---------------------------------------------------------------

Dynamic Interp::evalIdent(const Expr* e) {
  if (Cell* c = locals->find(e->atom)) return c->r;
  const Dynamic* v = variables->find(e->atom.str());
  if (!v) Error::raise(Error::Kind::EUnknownVariable, e->text);
  return *v;
}

Dynamic Interp::resolve(rt::Atom id) {
  if (Cell* c = locals->find(id)) return c->r;
  rt::String name = id.str();
  const Dynamic* v = variables->find(name);
  if (!v) Error::raise(Error::Kind::EUnknownVariable, name);
  return *v;
}

void Interp::declare(rt::Atom n, Dynamic v) {
  declared_.push_back(Decl{n, rt::Ref<Cell>(locals->find(n))});
  locals->put(n, newCell(std::move(v)));
}

Dynamic Interp::evalVar(const Expr* e) {
  // The record first, then the initial value (which still sees an outer
  // local of the same name), then the new cell.
  declared_.push_back(Decl{e->atom, rt::Ref<Cell>(locals->find(e->atom))});
  Dynamic v = e->e1 ? expr(e->e1.get()) : Dynamic();
  locals->put(e->atom, newCell(std::move(v)));
  return Dynamic();
}

void Interp::restore(int32_t old) {
  if (old < 0) old = 0;
  while (static_cast<int32_t>(declared_.size()) > old) {
    Decl d = std::move(declared_.back());
    declared_.pop_back();
    if (!locals) continue;
    if (Scope::Entry* en = locals->entry(d.n))
      en->cell = std::move(d.old);
    else if (d.old)
      locals->put(d.n, std::move(d.old));
  }
}

rt::Ref<rt::DynArray> Interp::declaredRecords() const {
  static const rt::Atom n("n"), old("old");
  auto out = rt::make<rt::DynArray>();
  for (const Decl& d : declared_) out->push(Dynamic(rt::anon({{n, Dynamic(d.n.str())}, {old, Dynamic(d.old)}})));
  // The declarations in force in the frames of resolved code, outermost first.
  std::vector<const Frame*> frames;
  for (const Frame* f = frame_; f; f = f->prev) frames.push_back(f);
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    const Frame& f = **it;
    for (int32_t i = 0; i < f.code->nslots; ++i)
      if (f.active[i] && !f.code->isArg[static_cast<size_t>(i)])
        out->push(Dynamic(rt::anon({{n, Dynamic(f.code->slotNames[static_cast<size_t>(i)].str())}, {old, Dynamic()}})));
  }
  return out;
}

void Interp::__traverse(rt::Tracer& t) {
  // variables, locals, binops and returnValue are fields of the binding
  // table, which the base walks.
  rt::Object::__traverse(t);
  t.visit(table_);
  for (const rt::Ref<Scope>& s : spare_) t.visit(s);
  for (const rt::Ref<Cell>& c : spareCells_) t.visit(c);
  for (const Decl& d : declared_) t.visit(d.old);
  for (const Undo& u : undo_) t.visit(u.old);
  for (const Frame* f = frame_; f; f = f->prev)
    for (int32_t i = 0; i < f->code->nslots; ++i) t.visit(f->slots[i]);
}

void Interp::__clearRefs() {
  rt::Object::__clearRefs();
  table_ = nullptr;
  spare_.clear();
  spareCells_.clear();
  for (Decl& d : declared_) d.old = nullptr;
}

rt::Ref<Scope> Interp::duplicate(const rt::Ref<Scope>& h) {
  if (!h) rt::throwNullReference();
  return h->duplicate();
}

rt::Ref<rt::Anon> Interp::posInfos() { return rt::anon({{"fileName", "ember"}, {"lineNumber", 0}}); }

Dynamic Interp::evalBlock(const Expr* e) {
  if (!StackGuard::ok()) overflow();
  const size_t n = e->list.size();
  if (n == 0) return Dynamic();
  ScopeExit exit{*this, declaredLength()};
  for (size_t i = 0; i + 1 < n; ++i) {
    Dynamic v = stmt(e->list[i].get());
    if (isStop(v)) return v;
  }
  return expr(e->list[n - 1].get());
}

// --- operators ------------------------------------------------------------------------

Dynamic Interp::evalBinop(const Expr* e) {
  if (!builtinOps()) return evalBinopSlow(e);
  const Op code = e->op;
  if (code >= Op::AssignAdd && code <= Op::AssignXor) return compound(code, e->e1.get(), e->e2.get());
  if (!isBinaryCode(code)) Error::raise(Error::Kind::EInvalidOp, e->text);
  return binop(code, e->e1.get(), e->e2.get());
}

Dynamic Interp::evalBinopSlow(const Expr* e) {
  const Dynamic* entry = binops->find(e->text);
  if (!entry || entry->isNull()) Error::raise(Error::Kind::EInvalidOp, e->text);
  Dynamic fn = *entry;  // held: the table may change while it runs
  if (auto* of = dynamic_cast<OperatorFunction*>(fn.object()); of && of->belongsTo(this)) {
    if (of->code == Op::None) return evalAssignOp(of->text, of->fop, e->e1.get(), e->e2.get());
    return binop(of->code, e->e1.get(), e->e2.get());
  }
  Dynamic nodes[2] = {Dynamic(e->e1), Dynamic(e->e2)};
  return rt::callFunction(fn, rt::Args(nodes, 2));
}

namespace {

// The tests of the comparison operators on two values.
inline bool compare(Op code, const Dynamic& a, const Dynamic& b) {
  if (a.isInt() && b.isInt()) {
    const int32_t x = a.rawInt(), y = b.rawInt();
    switch (code) {
      case Op::Eq:
        return x == y;
      case Op::Neq:
        return x != y;
      case Op::Ge:
        return x >= y;
      case Op::Le:
        return x <= y;
      case Op::Gt:
        return x > y;
      default:
        return x < y;
    }
  }
  switch (code) {
    case Op::Eq:
      return Operators::equals(a, b);
    case Op::Neq:
      return !Operators::equals(a, b);
    case Op::Ge:
      return Operators::greaterEq(a, b);
    case Op::Le:
      return Operators::lessEq(a, b);
    case Op::Gt:
      return Operators::greater(a, b);
    default:
      return Operators::less(a, b);
  }
}

inline bool isComparison(Op code) {
  return code == Op::Eq || code == Op::Neq || code == Op::Gt || code == Op::Lt || code == Op::Ge || code == Op::Le;
}

}  // namespace

// The stored value of a constant or name, without copying it (valid until
// the next evaluation); null for other nodes. An undefined name throws, as
// reading it would.
[[gnu::always_inline]] inline const Dynamic* Interp::peek(const Expr* e) {
  if (e->kind == K::EConst) return &e->value;
  if (e->kind != K::EIdent) return nullptr;
  if (Cell* c = locals->find(e->atom)) return &c->r;
  const Dynamic* v = variables->find(e->atom.str());
  if (!v) Error::raise(Error::Kind::EUnknownVariable, e->text);
  return v;
}

bool Interp::test(const Expr* e) {
  if (e && e->kind == K::EBinop && builtinOps()) {
    const Op code = e->op;
    if (isComparison(code)) {
      const Expr* l = e->e1.get();
      const Expr* r = e->e2.get();
      if (l && r && isPlain(l) && isPlain(r)) {
        const Dynamic* a = peek(l);
        const Dynamic* b = peek(r);
        return compare(code, *a, *b);
      }
      Dynamic a = expr(l);
      Dynamic b = expr(r);
      return compare(code, a, b);
    }
    if (code == Op::BoolAnd) return test(e->e1.get()) && test(e->e2.get());
    if (code == Op::BoolOr) return test(e->e1.get()) || test(e->e2.get());
  }
  return Operators::isTrue(expr(e));
}

Dynamic Interp::binop(Op code, const Expr* e1, const Expr* e2) {
  switch (code) {
    case Op::BoolOr: {
      if (test(e1)) return Dynamic(true);
      return Dynamic(test(e2));
    }
    case Op::BoolAnd: {
      if (!test(e1)) return Dynamic(false);
      return Dynamic(test(e2));
    }
    case Op::Assign:
      return assign(e1, e2);
    case Op::Interval: {
      Dynamic a = expr(e1);
      Dynamic b = expr(e2);
      return Dynamic(rt::make<IntIterator>(a.toInt(), b.toInt()));
    }
    case Op::AssignAdd:
    case Op::AssignSub:
    case Op::AssignMul:
    case Op::AssignDiv:
    case Op::AssignMod:
    case Op::AssignShl:
    case Op::AssignShr:
    case Op::AssignUShr:
    case Op::AssignOr:
    case Op::AssignAnd:
    case Op::AssignXor:
      return compound(code, e1, e2);
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Mod:
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Shl:
    case Op::Shr:
    case Op::UShr:
    case Op::Eq:
    case Op::Neq:
    case Op::Ge:
    case Op::Le:
    case Op::Gt:
    case Op::Lt:
      break;
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String(opText(code)));
  }
  // Left, then right; constants and names are read in place.
  if (!e1 || !e2) rt::throwNullReference();
  const Dynamic* pa;
  const Dynamic* pb;
  Dynamic a, b;
  if (isPlain(e1) && isPlain(e2)) {
    pa = peek(e1);
    pb = peek(e2);
  } else {
    a = expr(e1);
    b = expr(e2);
    pa = &a;
    pb = &b;
  }
  switch (code) {
    case Op::Add: {
      Dynamic r = Operators::add(*pa, *pb);
      if (r.isString()) chargeText(r);
      return r;
    }
    case Op::Sub:
      return Operators::sub(*pa, *pb);
    case Op::Mul:
      return Operators::mul(*pa, *pb);
    case Op::Div:
      return Operators::div(*pa, *pb);
    case Op::Mod:
      return Operators::mod(*pa, *pb);
    case Op::And:
      return Operators::bitAnd(*pa, *pb);
    case Op::Or:
      return Operators::bitOr(*pa, *pb);
    case Op::Xor:
      return Operators::bitXor(*pa, *pb);
    case Op::Shl:
      return Operators::shl(*pa, *pb);
    case Op::Shr:
      return Operators::shr(*pa, *pb);
    case Op::UShr:
      return Operators::ushr(*pa, *pb);
    default:
      return Dynamic(compare(code, *pa, *pb));
  }
}

Dynamic Interp::evalUnop(const Expr* e) {
  switch (e->op) {
    case Op::Not:
      return Dynamic(!test(e->e1.get()));
    case Op::Neg:
      return Operators::number(-expr(e->e1.get()).toFloat());
    case Op::Inc:
      return increment(e->e1.get(), e->prefix, 1);
    case Op::Dec:
      return increment(e->e1.get(), e->prefix, -1);
    case Op::BitNot:
      return Dynamic(~expr(e->e1.get()).toInt());
    default:
      Error::raise(Error::Kind::EInvalidOp, e->text);
  }
}

void Interp::storeName(rt::Atom id, Cell* cell, Dynamic v) {
  if (cell)
    cell->r = std::move(v);
  else
    variables->set(id.str(), std::move(v));
}

Dynamic Interp::assign(const Expr* e1, const Expr* e2) {
  Dynamic v = expr(e2);
  if (!e1) rt::throwNullReference();
  switch (e1->kind) {
    case K::EIdent: {
      if (Cell* c = locals->find(e1->atom))
        c->r = v;
      else
        variables->set(e1->atom.str(), v);
      break;
    }
    case K::EField: {
      Dynamic o = expr(e1->e1.get());
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, e1->text);
      rt::Reflect::setProperty(o, escapedName(e1), v);
      break;
    }
    case K::EArray: {
      Dynamic t = expr(e1->e1.get());
      Dynamic i = expr(e1->e2.get());
      storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String("="));
  }
  return v;
}

namespace {

// A compound value function as a callable: the built-in ones run directly.
struct ValueFn {
  Op code;
  const Dynamic* fop;
  Dynamic operator()(const Dynamic& a, const Dynamic& b) const {
    if (code != Op::None) return ValueFunction::apply(code, a, b);
    if (auto* vf = dynamic_cast<ValueFunction*>(fop->object())) return ValueFunction::apply(vf->code, a, b);
    Dynamic args[2] = {a, b};
    return rt::callFunction(*fop, rt::Args(args, 2));
  }
};

}  // namespace

Dynamic Interp::stmt(const Expr* e) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EBinop: {
      const Op code = e->op;
      if (code < Op::AssignAdd || code > Op::AssignXor || !builtinOps()) break;
      const Expr* t = e->e1.get();
      const Expr* r = e->e2.get();
      if (t && r && t->kind == K::EIdent && isPlain(r)) {
        if (Cell* c = locals->find(t->atom)) {
          const Dynamic& rhs = *peek(r);
          Dynamic v = code == Op::AssignAdd ? Operators::add(c->r, rhs) : ValueFunction::apply(code, c->r, rhs);
          if (v.isString()) chargeText(v);
          c->r = std::move(v);
          return Dynamic();
        }
      }
      compound(code, t, r);
      return Dynamic();
    }
    case K::EBlock: {
      if (!StackGuard::ok()) overflow();
      ScopeExit exit{*this, declaredLength()};
      for (const rt::Ref<Expr>& x : e->list) {
        Dynamic v = stmt(x.get());
        if (isStop(v)) return v;
      }
      return Dynamic();
    }
    case K::EIf:
      if (test(e->e1.get())) return stmt(e->e2.get());
      return e->e3 ? stmt(e->e3.get()) : Dynamic();
    default:
      break;
  }
  return expr(e);
}

Dynamic Interp::compound(Op code, const Expr* e1, const Expr* e2) {
  // Same as evalAssignOp with the built-in value function of `code`.
  static const Dynamic none;
  ValueFn fn{code, &none};
  if (!e1) rt::throwNullReference();
  switch (e1->kind) {
    case K::EIdent: {
      // The cell is taken before anything is evaluated; it is held while the
      // right side may run code.
      Cell* c = locals->find(e1->atom);
      if (c && e2 && isPlain(e2)) {
        const Dynamic& rhs = *peek(e2);
        Dynamic v = code == Op::AssignAdd ? Operators::add(c->r, rhs) : ValueFunction::apply(code, c->r, rhs);
        if (v.isString()) chargeText(v);
        c->r = v;
        return v;
      }
      rt::Ref<Cell> hold(c);
      Dynamic cur = evalIdent(e1);
      Dynamic rhs = expr(e2);
      Dynamic v = fn(cur, rhs);
      if (v.isString()) chargeText(v);
      storeName(e1->atom, c, v);
      return v;
    }
    default:
      return evalAssignOp(rt::String(opText(code)), Dynamic(), e1, e2);
  }
}

Dynamic Interp::evalAssignOp(const rt::String& op, const Dynamic& fop, const Expr* e1, const Expr* e2) {
  Op code = fop.isNull() ? Expr::opCode(op.view(), false) : Op::None;
  ValueFn fn{code, &fop};
  if (!e1) rt::throwNullReference();
  Dynamic v;
  switch (e1->kind) {
    case K::EIdent: {
      rt::Ref<Cell> c(locals->find(e1->atom));
      Dynamic cur = evalIdent(e1);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      storeName(e1->atom, c.get(), v);
      break;
    }
    case K::EField: {
      Dynamic o = expr(e1->e1.get());
      Dynamic cur = fieldRead(e1, o);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      rt::Reflect::setProperty(o, escapedName(e1), v);
      break;
    }
    case K::EArray: {
      Dynamic t = expr(e1->e1.get());
      Dynamic i = expr(e1->e2.get());
      Dynamic cur = elementOf(t, i);
      Dynamic rhs = expr(e2);
      v = fn(cur, rhs);
      storeElement(t, i, v);
      break;
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, op);
  }
  if (v.isString()) chargeText(v);
  return v;
}

Dynamic Interp::increment(const Expr* e, bool prefix, int32_t delta) {
  if (!e) rt::throwNullReference();
  switch (e->kind) {
    case K::EIdent: {
      Cell* c = locals->find(e->atom);
      Dynamic v;
      if (c) {
        v = c->r;
      } else if (const Dynamic* g = variables->find(e->atom.str())) {
        v = *g;
      }
      Dynamic nv = plusDelta(v, delta);
      storeName(e->atom, c, nv);
      return prefix ? nv : v;
    }
    case K::EField: {
      Dynamic o = expr(e->e1.get());
      Dynamic v = fieldRead(e, o);
      Dynamic nv = plusDelta(v, delta);
      rt::Reflect::setProperty(o, escapedName(e), nv);
      return prefix ? nv : v;
    }
    case K::EArray: {
      Dynamic t = expr(e->e1.get());
      Dynamic i = expr(e->e2.get());
      int32_t cur = elementOf(t, i).toInt();
      int32_t nv = static_cast<int32_t>(static_cast<uint32_t>(cur) + static_cast<uint32_t>(delta));
      storeElement(t, i, Dynamic(nv));
      return Dynamic(prefix ? nv : cur);
    }
    default:
      Error::raise(Error::Kind::EInvalidOp, rt::String(delta > 0 ? "++" : "--"));
  }
}

// --- control flow ------------------------------------------------------------------------

Dynamic Interp::whileLoop(const Expr* cond, const Expr* body) {
  const int32_t old = declaredLength();
  for (;;) {
    tick();
    if (!test(cond)) break;
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) break;
      if (o == SReturn.object()) {
        restore(old);
        return SReturn;
      }
    }
  }
  restore(old);
  return Dynamic();
}

Dynamic Interp::doWhileLoop(const Expr* cond, const Expr* body) {
  const int32_t old = declaredLength();
  for (;;) {
    tick();
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) break;
      if (o == SReturn.object()) {
        restore(old);
        return SReturn;
      }
    }
    if (!test(cond)) break;
  }
  restore(old);
  return Dynamic();
}

Dynamic Interp::makeIterator(const Dynamic& v0) {
  Dynamic v = v0;
  // A value with an "iterator" function is replaced by what it returns;
  // any failure here leaves the value as it was.
  try {
    Dynamic f = rt::Reflect::getProperty(v, atomIterator());
    if (!f.isNull()) v = rt::callFunction(f, rt::Args());
  } catch (const rt::LimitExceeded&) {
    throw;
  } catch (const rt::Throw& t) {
    if (isUnwinding(t.value())) throw;
    v = v0;
  } catch (...) {
    v = v0;
  }
  if (v.isNull()) rt::throwNullReference();
  if (rt::Reflect::getProperty(v, atomHasNext()).isNull() || rt::Reflect::getProperty(v, atomNext()).isNull())
    Error::raise(Error::Kind::EInvalidIterator, v.toString());
  return v;
}

Dynamic Interp::forLoop(rt::Atom n, const Expr* it, const Expr* body) {
  const int32_t old = declaredLength();
  // The record now, the cell with the first value: the iterated expression
  // still sees an outer local of the same name.
  declared_.push_back(Decl{n, rt::Ref<Cell>(locals->find(n))});
  Dynamic iterable = expr(it);
  bool returned = false;
  // One pass with `value`; false when the loop ends.
  auto pass = [&](Dynamic value) -> bool {
    locals->rebind(n, std::move(value));
    Dynamic v = stmt(body);
    if (rt::Object* o = v.object()) {
      if (o == SBreak.object()) return false;
      if (o == SReturn.object()) {
        returned = true;
        return false;
      }
    }
    return true;
  };
  // Arrays, maps and integer ranges are walked directly, exactly as their
  // iterators would walk them (arrays live, maps over a snapshot of their
  // values, ranges through the range object itself).
  rt::Object* obj = iterable.object();
  if (obj && obj->__kind() == rt::ObjKind::Array) {
    rt::Ref<rt::ArrayBase> a(static_cast<rt::ArrayBase*>(obj));
    for (int32_t i = 0; i < a->length();) {
      tick();
      if (!pass(a->getDyn(i++))) break;
    }
  } else if (obj && obj->__kind() == rt::ObjKind::Map) {
    std::vector<Dynamic> values = static_cast<rt::MapBase*>(obj)->valuesDyn();
    for (Dynamic& x : values) {
      tick();
      if (!pass(std::move(x))) break;
    }
  } else if (obj && obj->__class() == &IntIterator::__staticClass()) {
    rt::Ref<IntIterator> r(static_cast<IntIterator*>(obj));
    IntIterator* range = r.get();
    while (range->hasNext()) {
      tick();
      const int32_t x = range->next();
      // As pass(), with the cell written in place when nothing but the
      // scope holds it.
      Scope::Entry* en = locals->entry(n);
      if (en && en->cell && en->cell->refCount() == 1)
        en->cell->r = Dynamic(x);
      else
        locals->put(n, newCell(Dynamic(x)));
      Dynamic v = stmt(body);
      if (rt::Object* o = v.object()) {
        if (o == SBreak.object()) break;
        if (o == SReturn.object()) {
          returned = true;
          break;
        }
      }
    }
  } else {
    Dynamic iter = makeIterator(iterable);
    Dynamic hasNext = rt::Reflect::getProperty(iter, atomHasNext());
    Dynamic next = rt::Reflect::getProperty(iter, atomNext());
    for (;;) {
      tick();
      Dynamic h = rt::callFunction(hasNext, rt::Args());
      if (h.isNull() || h.toInt() == 0) break;
      if (!pass(rt::callFunction(next, rt::Args()))) break;
    }
  }
  restore(old);
  return returned ? SReturn : Dynamic();
}

Dynamic Interp::evalSwitch(const Expr* e) {
  Dynamic val = expr(e->e1.get());
  for (const Expr::Case& c : e->cases)
    for (const rt::Ref<Expr>& x : c.values)
      if (Operators::equals(expr(x.get()), val)) return expr(c.expr.get());
  return e->e2 ? expr(e->e2.get()) : Dynamic();
}

Dynamic Interp::evalTry(const Expr* e) {
  const int32_t old = declaredLength();
  const bool oldTry = inTry;
  inTry = true;
  Dynamic err;
  try {
    Dynamic v = expr(e->e1.get());
    restore(old);
    inTry = oldTry;
    return v;
  } catch (const rt::LimitExceeded&) {
    // A run past its budget is not the script's to catch.
    restore(old);
    inTry = oldTry;
    throw;
  } catch (const rt::Throw& t) {
    restore(old);
    inTry = oldTry;
    err = t.value();
  } catch (...) {
    restore(old);
    inTry = oldTry;
    err = rt::currentExceptionValue();
  }
  // The catch body runs outside the C++ handler, as a scope of its own.
  declare(e->atom, std::move(err));
  Dynamic v = expr(e->e2.get());
  restore(old);
  return v;
}

// --- objects and calls -------------------------------------------------------------------

Dynamic Interp::fieldRead(const Expr* field, const Dynamic& o) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, field->text);
  return rt::Reflect::getProperty(o, escapedName(field));
}

Dynamic Interp::get(const Dynamic& o, rt::Atom f) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  return rt::Reflect::getProperty(o, SafeReflect::escapeAtom(f));
}

Dynamic Interp::set(const Dynamic& o, rt::Atom f, const Dynamic& v) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  rt::Reflect::setProperty(o, SafeReflect::escapeAtom(f), v);
  return v;
}

Dynamic Interp::callMethod(const Dynamic& o, rt::Atom escaped, const rt::String& written, rt::Args args) {
  bool found = false;
  Dynamic r = rt::Reflect::callField(o, escaped, args, &found);
  if (!found) {
    rt::String cls = rt::Reflect::className(o);
    RT_TRACE(Dynamic((cls.isNull() ? rt::String("null") : cls) + " has no function: " + written));
  }
  return r;
}

Dynamic Interp::fcall(const Dynamic& o, rt::Atom f, rt::Args args) {
  if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, f.str());
  return callMethod(o, SafeReflect::escapeAtom(f), f.str(), args);
}

Dynamic Interp::call(const Dynamic&, const Dynamic& f, rt::Args args) {
  if (f.isNull()) return Dynamic();
  return rt::callFunction(f, args);
}

Dynamic Interp::cnew(rt::Atom cl, rt::Args args) {
  Dynamic c = resolve(cl);
  if (c.isObjKind(rt::ObjKind::Class)) return Dynamic(static_cast<rt::ClassValue*>(c.object())->createInstance(args));
  return Dynamic();
}

Dynamic Interp::evalCall(const Expr* e) {
  if (!StackGuard::ok()) overflow();
  const size_t n = e->list.size();
  ArgList args(n);
  for (size_t i = 0; i < n; ++i) args.emplace([&] { return expr(e->list[i].get()); });
  const Expr* callee = node(e->e1);
  if (callee->kind == K::EField) {
    Dynamic o = expr(callee->e1.get());
    if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, callee->text);
    return callMethod(o, escapedName(callee), callee->text, args.span());
  }
  Dynamic f = callee->kind == K::EIdent ? evalIdent(callee) : expr(callee);
  if (f.isNull()) return Dynamic();
  // Script functions built here are called directly (f holds the function
  // through the call).
  if (rt::Object* o = f.object(); o && typeid(*o) == typeid(ScriptFunction)) {
    auto* sf = static_cast<ScriptFunction*>(o);
    if (sf->interp_.get() == this) return callScript(*sf, args.span());
  }
  return rt::callFunction(f, args.span());
}

Dynamic Interp::evalNew(const Expr* e) {
  const size_t n = e->list.size();
  ArgList args(n);
  for (size_t i = 0; i < n; ++i) args.emplace([&] { return expr(e->list[i].get()); });
  return cnew(e->atom, args.span());
}

Dynamic Interp::evalFunction(const Expr* e) {
  rt::Ref<Scope> captured = locals->duplicate();
  auto f = rt::make<ScriptFunction>(rt::Ref<Interp>(this), rt::Ref<Expr>(const_cast<Expr*>(e)), captured, variables);
  if (!e->text.isNull()) {
    if (depth == 0) {
      variables->set(e->atom.str(), Dynamic(f));
    } else {
      // A local of the enclosing function, also seen by the function itself,
      // so that it can call itself by name.
      declared_.push_back(Decl{e->atom, rt::Ref<Cell>(locals->find(e->atom))});
      rt::Ref<Cell> cell = newCell(Dynamic(f));
      locals->put(e->atom, cell);
      captured->put(e->atom, cell);
    }
  }
  return Dynamic(f);
}

Dynamic Interp::callScript(ScriptFunction& f, rt::Args args) {
  if (args.size() == f.decl_->funArgs.size()) return f.code_ ? callCompiled(f, args) : callWithArgs(f, args);
  const Expr& d = *f.decl_;
  const size_t nargs = d.funArgs.size();
  const size_t count = args.size();
  if (count < static_cast<size_t>(d.required)) {
    rt::String msg = rt::String("Invalid number of parameters. Got ") +
                     rt::String::fromInt(static_cast<int32_t>(count)) + ", required " + rt::String::fromInt(d.required);
    if (!d.text.isNull()) msg = msg + " for function '" + d.text + "'";
    rt::throwString(msg);
  }
  // Optional arguments take given values only while there are more given
  // than required; the rest are dropped.
  ArgList fixed(nargs);
  size_t extra = count - static_cast<size_t>(d.required), pos = 0;
  for (size_t i = 0; i < nargs; ++i) {
    if (d.funArgs[i].opt) {
      if (extra > 0) {
        fixed.push(args[pos++]);
        --extra;
      } else {
        fixed.push(Dynamic());
      }
    } else {
      fixed.push(args[pos++]);
    }
  }
  return f.code_ ? callCompiled(f, fixed.span()) : callWithArgs(f, fixed.span());
}

// Runs a script function's body, then `leave` (which puts the caller's state
// back) on every way out. Outside any script try a failure is logged and the
// call yields null; inside one, and for the stop values and exhausted
// budgets, it passes on.
template <class Body, class Leave>
Dynamic Interp::runBody(Body&& body, Leave& leave) {
  Dynamic result;
  try {
    result = body();
  } catch (const rt::LimitExceeded&) {
    leave();
    throw;
  } catch (const rt::Throw& t) {
    leave();
    if (inTry || isUnwinding(t.value())) throw;
    chargeFailure();
    FailureLog::report(t.value());
    return Dynamic();
  } catch (...) {
    leave();
    if (inTry) throw;
    chargeFailure();
    FailureLog::report(rt::currentExceptionValue());
    return Dynamic();
  }
  leave();
  return result;
}

Dynamic Interp::callWithArgs(ScriptFunction& f, rt::Args args) {
  const Expr& d = *f.decl_;
  const size_t nargs = d.funArgs.size();
  if (callDepth_ >= Limits::callDepth || !StackGuard::ok()) overflow();
  tick();

  rt::Ref<Scope> savedLocals = std::move(locals);
  // The variable map is swapped only when the function's differs (most
  // calls run in the map they were defined in).
  const bool swapVars = variables.get() != f.variables_.get();
  rt::Ref<rt::DynStringMap> savedVars;
  if (swapVars) savedVars = std::move(variables);
  const rt::DynStringMap* entryVars = f.variables_.get();
  const int32_t savedDepth = depth;
  const int32_t savedDecl = declaredLength();
  ++callDepth_;
  ++depth;
  {
    rt::Ref<Scope> scope = takeScope();
    if (f.captured_ && !f.captured_->entries().empty()) {
      scope->assign(*f.captured_);
      for (size_t i = 0; i < nargs; ++i) scope->put(d.funArgs[i].name, newCell(args[i]));
    } else {
      // A fresh scope: only a repeated argument name needs a search.
      for (size_t i = 0; i < nargs; ++i) {
        const rt::Atom name = d.funArgs[i].name;
        bool repeated = false;
        for (size_t k = 0; k < i; ++k) repeated = repeated || d.funArgs[k].name == name;
        if (repeated)
          scope->put(name, newCell(args[i]));
        else
          scope->append(name, newCell(args[i]));
      }
    }
    locals = std::move(scope);
  }
  if (swapVars) variables = f.variables_;
  // The reflective body's locals are `locals` itself.
  Frame* savedFrame = frame_;
  frame_ = nullptr;
  auto leave = [&]() noexcept {
    frame_ = savedFrame;
    restore(savedDecl);
    rt::Ref<Scope> mine = std::move(locals);
    locals = std::move(savedLocals);
    if (swapVars)
      variables = std::move(savedVars);
    else if (variables.get() != entryVars)
      variables = f.variables_;  // the call replaced the map: put the caller's back
    depth = savedDepth;
    --callDepth_;
    recycle(std::move(mine));
  };
  return runBody([&] { return exprReturn(d.e1.get()); }, leave);
}

Dynamic Interp::callCompiled(ScriptFunction& f, rt::Args args) {
  const Code& code = *f.code_;
  const size_t nargs = code.argSlots.size();
  if (callDepth_ >= Limits::callDepth || !StackGuard::ok()) overflow();
  tick();

  // The variable map is swapped only when the function's differs (most
  // calls run in the map they were defined in).
  const bool swapVars = variables.get() != f.variables_.get();
  rt::Ref<rt::DynStringMap> savedVars;
  if (swapVars) savedVars = std::move(variables);
  const rt::DynStringMap* entryVars = f.variables_.get();
  const int32_t savedDepth = depth;
  const size_t mark = undo_.size();
  ++callDepth_;
  ++depth;
  if (swapVars) variables = f.variables_;
  // Every way in holds the function through the call (the calling node's
  // value, or ScriptFunction::call), so its code and cells stay alive
  // without a count here.
  FrameStore store(code.nslots);
  Frame frame;
  frame.in = this;
  frame.slots = store.slots();
  frame.active = store.active();
  frame.caps = f.cells_.data();
  frame.code = &code;
  frame.program = f.program_.get();
  frame.prev = frame_;
  frame_ = &frame;
  // Arguments in order (a later argument of the same name wins).
  for (size_t i = 0; i < nargs; ++i) {
    const int32_t s = code.argSlots[i];
    if (code.cell[static_cast<size_t>(s)])
      frame.slots[s] = Dynamic(rt::make<Cell>(args[i]));
    else
      frame.slots[s] = args[i];
    frame.active[s] = 1;
  }
  auto leave = [&]() noexcept {
    rollback(mark);
    frame_ = frame.prev;
    if (swapVars)
      variables = std::move(savedVars);
    else if (variables.get() != entryVars)
      variables = f.variables_;  // the call replaced the map: put the caller's back
    depth = savedDepth;
    --callDepth_;
  };
  return runBody([&] { return Exec::runCode(code, frame); }, leave);
}

void Interp::save(Frame& f, int32_t s) {
  undo_.push_back(Undo{&f.slots[s], &f.active[s], f.slots[s], f.active[s]});
}

void Interp::rollback(size_t mark) noexcept {
  while (undo_.size() > mark) {
    Undo& u = undo_.back();
    *u.slot = std::move(u.old);
    *u.active = u.oldActive;
    undo_.pop_back();
  }
}


rt::Ref<Scope> Interp::currentLocals() {
  if (!frame_) return locals;
  const Frame& fr = *frame_;
  const Code& code = *fr.code;
  auto s = rt::make<Scope>();
  if (code.top) {
    if (fr.base)
      for (const Scope::Entry& e : fr.base->entries())
        if (e.cell) s->put(e.name, e.cell);
  } else {
    for (size_t i = 0; i < code.captures.size(); ++i)
      if (fr.caps[i]) s->put(code.captures[i], fr.caps[i]);
  }
  for (int32_t i = 0; i < code.nslots; ++i) {
    if (!fr.active[i]) continue;
    const size_t k = static_cast<size_t>(i);
    if (code.cell[k])
      s->put(code.slotNames[k], rt::Ref<Cell>(static_cast<Cell*>(fr.slots[i].object())));
    else
      s->put(code.slotNames[k], rt::make<Cell>(fr.slots[i]));
  }
  return s;
}

Dynamic Interp::evalIndex(const Expr* e) {
  Dynamic t = expr(e->e1.get());
  Dynamic i = expr(e->e2.get());
  return elementOf(t, i);
}

Dynamic Interp::evalArrayDecl(const Expr* e) {
  const auto& items = e->list;
  auto isArrow = [](const Expr* x) { return x && x->kind == K::EBinop && x->op == Op::Arrow; };
  if (!items.empty() && isArrow(items[0].get())) {
    std::vector<Dynamic> keys, values;
    keys.reserve(items.size());
    values.reserve(items.size());
    for (const rt::Ref<Expr>& x : items) {
      if (!isArrow(x.get())) rt::throwString("=> expected");
      Dynamic k = expr(x->e1.get());
      Dynamic v = expr(x->e2.get());
      keys.push_back(std::move(k));
      values.push_back(std::move(v));
    }
    return Exec::mapOf(keys, values);
  }
  rt::RunBudget::chargeItems(static_cast<int64_t>(items.size()), sizeof(Dynamic), 64);
  auto a = rt::make<rt::DynArray>();
  for (const rt::Ref<Expr>& x : items) a->push(expr(x.get()));
  return Dynamic(a);
}

Dynamic Interp::evalObject(const Expr* e) {
  auto r = rt::make<rt::Anon>();
  for (const Expr::Field& f : e->fields) {
    Dynamic v = expr(f.e.get());
    if (!f.escaped.valid()) f.escaped = SafeReflect::escapeAtom(f.name);
    r->set(f.escaped, v);
  }
  return Dynamic(r);
}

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
