#include "ember/Vm.hpp"

#include <memory>
#include <new>
#include <typeinfo>

#include "ember/Cell.hpp"
#include "ember/Code.hpp"
#include "ember/Error.hpp"
#include "ember/Exec.hpp"
#include "ember/IntIterator.hpp"
#include "ember/Interp.hpp"
#include "ember/interp/Internal.hpp"
#include "ember/Limits.hpp"
#include "ember/FailureLog.hpp"
#include "ember/VmStack.hpp"
#include "ember/Node.hpp"
#include "ember/Operators.hpp"
#include "ember/ScriptFunction.hpp"
#include "ember/StackGuard.hpp"
#include "ember/ValueFunction.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"
#include "runtime/MapBase.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

// Direct threading (labels as values) with GCC. Clang refuses an indirect
// jump into the handlers' scopes, so it, like any other compiler, gets the
// switch.
#if defined(__GNUC__) && !defined(__clang__)
#define EMBER_VM_THREADED 1
#else
#define EMBER_VM_THREADED 0
#endif

namespace ember {

using interp_detail::atomHasNext;
using interp_detail::atomNext;

using rt::Dynamic;

namespace {

inline bool isStopObject(rt::Object* o) noexcept {
  return o == Interp::SBreak.object() || o == Interp::SContinue.object() || o == Interp::SReturn.object();
}

// Numbers and Bools are written into a register in place: a temporary
// value copied in would be read back as a whole right after being written
// in parts, which the processor cannot forward from its store buffer.
template <class T>
[[gnu::always_inline]] inline void put(Dynamic& d, T v) noexcept {
  d.~Dynamic();
  new (&d) Dynamic(v);
}
// d = std::move(v) for two distinct values (no test of one against the other).
[[gnu::always_inline]] inline void moveInto(Dynamic& d, Dynamic& v) noexcept {
  d.~Dynamic();
  new (&d) Dynamic(std::move(v));
}
// d = v, out of a register whose value is not read again (a call's
// argument, the value a frame returns): a counted value is moved, a number
// or Bool copied, leaving the register a copy that holds nothing (registers
// are written before they are read, and numbers hold nothing to release),
// two stores fewer than a move. `d` holds nothing either.
[[gnu::always_inline]] inline void handOverEmpty(Dynamic& d, Dynamic& v) noexcept {
  if (v.kind() >= rt::Kind::String)
    new (&d) Dynamic(std::move(v));
  else
    new (&d) Dynamic(static_cast<const Dynamic&>(v));
}
// The same into a register that may hold a value, released first.
[[gnu::always_inline]] inline void handOver(Dynamic& d, Dynamic& v) noexcept {
  d.~Dynamic();
  handOverEmpty(d, v);
}
// The float-storage rule (Operators::number) in place.
[[gnu::always_inline]] inline void putNumber(Dynamic& d, double v) noexcept {
  if (v >= -1.0 && v < 256.0) {
    const auto i = static_cast<int32_t>(v);
    if (static_cast<double>(i) == v) return put(d, i);
  }
  put(d, v);
}
// Exec::integral in place.
[[gnu::always_inline]] inline void putIntegral(Dynamic& d, int64_t v) noexcept {
  if (v >= -1 && v < 256) return put(d, static_cast<int32_t>(v));
  put(d, static_cast<double>(v));
}

// Operators::quickFloat with the Float test first: the arithmetic
// instructions come here once two Ints have been ruled out, so an operand
// is a Float more often than not.
[[gnu::always_inline]] inline bool floatOf(const Dynamic& v, double& out) noexcept {
  if (v.isFloat()) {
    out = v.rawFloat();
    return true;
  }
  if (v.isInt()) {
    out = v.rawInt();
    return true;
  }
  return false;
}

// Whole Floats inside this range (2^62) convert to 64-bit integers exactly.
constexpr double kWholeRange = 4611686018427387904.0;
// A whole Float inside this range (2^52) plus an Int has an exact sum as a
// Float too: the integer sum is the one the float rule stores.
constexpr double kExactSumRange = 4503599627370496.0;

// The exact integer sum of x and y where both are Ints, or x is a whole
// Float (a sum the storage rule made a Float, as a loop's running total is)
// and y an Int: the sum in integers, with no Float addition and round trip.
[[gnu::always_inline]] inline bool exactIntSum(const Dynamic& x, const Dynamic& y, int64_t& sum) noexcept {
  if (!y.isInt()) return false;
  if (x.isInt()) {
    sum = static_cast<int64_t>(x.rawInt()) + y.rawInt();
    return true;
  }
  if (!x.isFloat()) return false;
  const double u = x.rawFloat();
  if (!(u > -kExactSumRange && u < kExactSumRange)) return false;
  const auto ui = static_cast<int64_t>(u);
  if (static_cast<double>(ui) != u) [[unlikely]]
    return false;
  sum = ui + y.rawInt();
  return true;
}

// a % m for a divisor m > 0: a 32-bit division where a fits in 32 bits (a
// shorter wait than the 64-bit one on the loop that carries a), the same
// remainder.
[[gnu::always_inline]] inline int64_t remainderBy(int64_t a, int32_t m) noexcept {
  if (a == static_cast<int32_t>(a)) [[likely]]
    return static_cast<int32_t>(a) % m;
  return a % m;
}

// out = x + y: Ints and Floats in place, else the general rule.
[[gnu::always_inline]] inline void addInto(Dynamic& out, Interp* in, const Dynamic& x, const Dynamic& y) {
  double u, w;
  if (x.isInt() && y.isInt())
    putIntegral(out, static_cast<int64_t>(x.rawInt()) + y.rawInt());
  else if (floatOf(x, u) && floatOf(y, w))
    putNumber(out, u + w);
  else
    out = Exec::binary(Op::Add, in, x, y);
}

// out = x - y: Ints (wrapping to 32 bits) and Floats in place, else the
// general rule.
[[gnu::always_inline]] inline void subInto(Dynamic& out, const Dynamic& x, const Dynamic& y) {
  double u, w;
  if (x.isInt() && y.isInt())
    put(out, static_cast<int32_t>(static_cast<uint32_t>(x.rawInt()) - static_cast<uint32_t>(y.rawInt())));
  else if (floatOf(x, u) && floatOf(y, w))
    putNumber(out, u - w);
  else
    out = Operators::sub(x, y);
}

// out = x % y: Ints by a positive Int in place, whole numbers as below,
// else the general rule.
[[gnu::always_inline]] inline void modInto(Dynamic& out, const Dynamic& x, const Dynamic& y) {
  if (x.isInt() && y.isInt() && y.rawInt() > 0) {
    // The remainder has the sign of x, as the floating remainder does.
    putIntegral(out, x.rawInt() % y.rawInt());
    return;
  }
  // A whole Float within the Int range (most counters past the storage
  // rule's Int range are such Floats) by a positive Int: the Int remainder,
  // a narrower division than the one below and the same value.
  if (x.isFloat() && y.isInt() && y.rawInt() > 0) {
    const double u = x.rawFloat();
    if (u > -2147483649.0 && u < 2147483648.0) {
      const auto xi = static_cast<int32_t>(u);
      if (static_cast<double>(xi) == u) {
        putIntegral(out, xi % y.rawInt());
        return;
      }
    }
  }
  // Whole numbers (an integral sum stored as a Float) by a positive whole
  // divisor, well inside the 64-bit range: the integer remainder is the
  // floating one exactly, as Exec::mod computes it.
  if (double u, w; floatOf(x, u) && floatOf(y, w)) {
    if (u > -kWholeRange && u < kWholeRange && w >= 1 && w < kWholeRange) {
      const auto xi = static_cast<int64_t>(u), yi = static_cast<int64_t>(w);
      if (static_cast<double>(xi) == u && static_cast<double>(yi) == w) {
        putIntegral(out, xi % yi);
        return;
      }
    }
  }
  out = Exec::mod(x, y);
}

// The compound operators as the tree computes them on a local.
Dynamic compound(Op code, const Dynamic& x, const Dynamic& y) {
  if (code == Op::AssignAdd) return Exec::add(x, y);
  if (code == Op::AssignMod) return Exec::mod(x, y);
  return ValueFunction::apply(code, x, y);
}

// The instructions whose right operand is an Int carried in the
// instruction (AddK, SubK, JumpLtK ...) when the left one is no Int: the
// general rules against that Int as a value, out of the dispatch loop.
[[gnu::noinline]] void addIntSlow(Dynamic& out, Interp* in, const Dynamic& x, int32_t k) {
  const Dynamic y(k);
  addInto(out, in, x, y);
}
[[gnu::noinline]] void subIntSlow(Dynamic& out, const Dynamic& x, int32_t k) {
  const Dynamic y(k);
  subInto(out, x, y);
}
[[gnu::noinline]] bool compareIntSlow(Op code, const Dynamic& x, int32_t k) {
  const Dynamic y(k);
  return Exec::compare(code, x, y);
}
[[gnu::noinline]] bool compareSlow(Op code, const Dynamic& x, const Dynamic& y) { return Exec::compare(code, x, y); }

// How IterPrep walks the values of a for loop (in R[a+2]).
enum IterKind : int32_t { kIterArray = 0, kIterRange = 2, kIterCalls = 3 };

// A pass's value into the loop's slot, as the tree binds it: a fresh cell
// per pass where the name is captured (reused when nothing else holds it).
inline void bindPass(Frame& f, int32_t s, Dynamic v) {
  if (f.code->cell[static_cast<size_t>(s)]) {
    Cell* c = f.active[s] ? static_cast<Cell*>(f.slots[s].object()) : nullptr;
    if (c && c->refCount() == 1)
      c->r = std::move(v);
    else
      f.slots[s] = Dynamic(rt::make<Cell>(std::move(v)));
  } else {
    f.slots[s] = std::move(v);
  }
  f.active[s] = 1;
}

// Whether the object's class is exactly T, told by the address of its type
// record: a load fewer than comparing the records, which compares their
// names. Where a class's record is made twice (a class shared between
// libraries) the test answers no and the caller takes its general path,
// which gives the same result.
template <class T>
[[gnu::always_inline]] inline bool isExactly(const rt::Object& o) noexcept {
  return &typeid(o) == &typeid(T);
}

// The value's script array (rt::DynArray itself, not a typed array), or null.
[[gnu::always_inline]] inline rt::DynArray* scriptArray(const Dynamic& v) noexcept {
  rt::Object* o = v.object();
  return o && isExactly<rt::DynArray>(*o) ? static_cast<rt::DynArray*>(o) : nullptr;
}

// A name read from the variables (a captured name without a cell): at the
// entry it was found at last time while that entry is live and holds the
// name, as Exec::name reads it; else Exec::name's full look-up.
[[gnu::always_inline]] inline const Dynamic& variable(const Node* n, Interp* in, Frame& f) {
  const NameRef& r = n->name;
  const rt::DynStringMap* vars = in->variables.get();
  if (vars && vars == r.varsMap) {
    const auto* e = vars->entryAt(r.varsSlot);
    if (e && e->live && e->key.data() == r.atom.data()) return e->value;
  }
  return Exec::name(n, f);
}

// Node n run on the tree in the running frame (an instruction without a
// form of its own, or one whose check found a replaced operator table):
// its value into register `to`, or dropped when `to` < 0.
[[gnu::always_inline]] inline void runOnTree(const Node* n, Frame& f, Dynamic* R, int32_t to) {
  if (to >= 0)
    R[to] = n->run(n, f);
  else
    n->run(n, f);
}

// The function's last instruction, its final Return, which no handler range
// covers: a failure raised "where the function ends" is raised there.
inline const Instr* atEnd(const Bytecode* bc) noexcept { return bc->code.data() + (bc->code.size() - 1); }

}  // namespace

// The undo stack's height in bytes: a pointer difference, no division.
[[gnu::always_inline]] inline size_t Vm::undoBytes(const Interp* in) noexcept {
  return static_cast<size_t>(reinterpret_cast<const char*>(std::to_address(in->undo_.end())) -
                             reinterpret_cast<const char*>(in->undo_.data()));
}

bool Vm::ownCalls(const Interp* in, size_t baseCalls) noexcept {
  return in->vm_.depth() > baseCalls;
}

// Ends the innermost call on the interpreter's stack, putting back what the
// call changed (as Interp::callCompiled does on its way out), and makes the
// caller's frame and code the running ones; yields the caller's call
// instruction. The call also puts back the inTry it began with: a return or
// failure out of try bodies leaves each of them.
// `scan`: the registers that may hold counted values (the Return's b), or
// -1 for all of them; `nslots`: the frame's names (the Return's c), or -1
// for its code's count (Known: neither is -1).
template <bool Known>
[[gnu::always_inline]] inline const Instr* Vm::popCall(Interp* in, Pos& p, int32_t scan, int32_t nslots) noexcept {
  VmStack& st = in->vm_;
  VmStack::Call& c = st.top();
  const VmStack::Caller& back = c.caller;
  if (undoBytes(in) > back.undoMark) [[unlikely]]
    in->rollback(back.undoMark / sizeof(Interp::Undo));
  in->frame_ = c.frame.prev;
  if (c.swapVars)
    in->variables = std::move(c.savedVars);
  else if (in->variables.get() != c.entryVars)
    in->variables = c.fn->variables_;  // the call replaced the map: put the caller's back
  in->depth = back.depth;
  --in->callDepth_;
  in->inTry = back.inTry;
  const Instr* ret = back.ret;
  p.f = c.frame.prev;
  p.bc = back.bc;
  if constexpr (Known)
    st.pop(c, nslots, scan);
  else
    st.pop(c, nslots < 0 ? c.frame.code->nslots : nslots, scan < 0 ? c.frame.nregs : scan);
  st.popCall();
  return ret;
}

// A call of compiled script code: a frame on the interpreter's own stack,
// to be run by the dispatch loop, with the c arguments at the caller's
// registers `callerR` + b moved into it (the record keeps where its value
// goes, the caller's register a, for the Return). What Interp::callCompiled does on the way in, in the same order; the
// caller's state the call puts back goes into the call's record. Yields the
// callee's frame (the callee runs from here on: a failure from now on is
// its own).
// `st` is the interpreter's stack (made by the caller when it had none),
// `nb` the callee's bytecode (its vmCode_).
[[gnu::always_inline]] inline Frame* Vm::enterScript(Interp* in, VmStack& st, ScriptFunction* sf,
                                                     const Bytecode& nb, const Bytecode* callerBc,
                                                     const Instr* ip, Dynamic* callerR) {
  const Code* cd = sf->code_;
  if (in->callDepth_ >= Limits::callDepth) in->overflow();
  in->tick();
  VmStack::Call& c = st.push(nb.nregs);
  c.caller = VmStack::Caller{callerBc, ip, callerR + ip->a, undoBytes(in), in->depth, in->inTry};
  Dynamic* const args = callerR + ip->b;
  c.fn = sf;
  c.entryVars = sf->variables_.get();
  c.swapVars = in->variables.get() != c.entryVars;
  if (c.swapVars) {
    c.savedVars = std::move(in->variables);
    in->variables = sf->variables_;
  }
  ++in->callDepth_;
  ++in->depth;
  Frame& nf = c.frame;  // its interpreter and (null) starting locals set once, by VmStack
  nf.caps = sf->cells_;
  nf.code = cd;
  nf.program = sf->program_.get();
  nf.returned = false;
  nf.prev = in->frame_;
  in->frame_ = &nf;
  // Arguments in order (a later argument of the same name wins), moved out
  // of the caller's temporaries; the call gives as many as the function
  // declares. Plain ones: argument i into slot i, above the top (it holds
  // no counted value).
  if (nb.plainArgs == 1) [[likely]] {
    handOverEmpty(nf.slots[0], args[0]);
    nf.active[0] = 1;
    return &nf;
  }
  const int32_t count = ip->c;
  if (nb.plainArgs >= 0) {
    for (int32_t i = 0; i < count; ++i) {
      handOverEmpty(nf.slots[i], args[i]);
      nf.active[i] = 1;
    }
    return &nf;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = cd->argSlots[static_cast<size_t>(i)];
    if (cd->cell[static_cast<size_t>(s)]) [[unlikely]]
      nf.slots[s] = Dynamic(rt::make<Cell>(std::move(args[i])));
    else if (nf.active[s]) [[unlikely]]
      nf.slots[s] = std::move(args[i]);  // an earlier argument of the same name
    else
      new (&nf.slots[s]) Dynamic(std::move(args[i]));  // above the top: holds no counted value
    nf.active[s] = 1;
  }
  return &nf;
}

void Vm::unwindAll(Interp* in, size_t baseCalls, bool entryTry) noexcept {
  Pos p;
  while (ownCalls(in, baseCalls)) popCall<false>(in, p, -1, -1);
  in->inTry = entryTry;
}

// A failure thrown at p.ip: the innermost handler range around it takes it;
// a call without one ends, and, as Interp::callCompiled does, passes the
// failure on inside a script try (or when it is a stack overflow), else
// logs it and gives null to its caller. False: no frame of this run takes
// it. On true, p is where to go on.
bool Vm::handle(Interp* in, Pos& p, size_t baseCalls, bool entryTry, const Dynamic& err, bool isThrow) {
  for (;;) {
    Dynamic* R = p.f->slots;
    const Instr* code = p.bc->code.data();
    const auto at = static_cast<int32_t>(p.ip - code);
    for (const Handler& h : p.bc->handlers) {
      if (at < h.from || at >= h.to) continue;
      in->rollback(static_cast<size_t>(R[h.mark].rawInt()));
      for (int32_t s : h.n->clears) {
        R[s] = Dynamic();
        p.f->active[s] = 0;
      }
      in->inTry = R[h.reg].rawBool();
      const int32_t s = h.n->name.slot;
      if (h.n->shadow) in->save(*p.f, s);
      if (p.f->code->cell[static_cast<size_t>(s)])
        R[s] = Dynamic(rt::make<Cell>(err));
      else
        R[s] = err;
      p.f->active[s] = 1;
      p.ip = code + h.target;
      return true;
    }
    if (!ownCalls(in, baseCalls)) return false;
    const Instr* back = popCall<false>(in, p, -1, -1);
    p.ip = back;
    if (in->inTry || (isThrow && interp_detail::isUnwinding(err))) continue;
    try {
      in->chargeFailure();
    } catch (const rt::LimitExceeded&) {
      unwindAll(in, baseCalls, entryTry);
      throw;
    }
    FailureLog::report(err);
    p.f->slots[back->a] = Dynamic();
    p.ip = back + 1;
    return true;
  }
}

// The loop starts on a boundary of its own: where its handlers fall
// against the instruction fetch blocks then no longer depends on the size
// of the code linked before it (which moved its speed by several percent).
[[gnu::aligned(256)]] Dynamic Vm::run(const Bytecode& bc0, Frame& f0) {
  Interp* const in = f0.in;
  // The running frame and its code; a script-to-script call switches them
  // to the callee's (pushed on the interpreter's VmStack) and its return
  // back to the caller's. They stay out of memory: the slow paths get them
  // in a Pos and hand them back.
  const Bytecode* bc = &bc0;
  Frame* f = &f0;
  Dynamic* R = f->slots;
  // The instruction pointer is read by every instruction and advanced by
  // most: it is asked to stay in a register that calls keep (in memory,
  // each advance would wait for the store before it). A hint only: the
  // value is the same wherever the compiler keeps it.
#if EMBER_VM_THREADED && defined(__x86_64__)
  register const Instr* ip asm("r13") = bc->code.data();
#else
  const Instr* ip = bc->code.data();
#endif
  // The calls this run pushed are those above `baseCalls`.
  const size_t baseCalls = in->vm_.depth();
  const bool entryTry = in->inTry;
  // The calls this run pushed and has not ended (in->vm_.depth() -
  // baseCalls, kept here), and the register count the frame end of the
  // next return looks at (-1: all).
  size_t own = 0;
  int32_t scan = -1;
  // The native stack stays where it is while the loop runs (a script call
  // from bytecode takes none), so its headroom is tested once.
  const bool stackOk = StackGuard::ok();
  Dynamic rv;

#define VM_ENTER(frame, bytecode) \
  do {                            \
    f = (frame);                  \
    bc = (bytecode);              \
    R = f->slots;                 \
  } while (0)

// The running code's constants and instructions are read through bc where
// they are used (one load more for a constant operand or a jump): fewer
// values for the loop to keep in registers.
#define K (bc->consts.data())
#define VM_AT(x) (bc->code.data() + (x))

#define V(x) ((x) >= 0 ? R[(x)] : K[~(x)])
// The check of an instruction that carries its operator's Guard (and the
// Guard's tree run where the table is not the built-in one).
#define VM_FUSED_GUARD                                  \
  if (ip->guarded && !in->builtinOpsFast()) [[unlikely]] { \
    const Node* gn = ip->n;                            \
    R[ip->a] = gn->run(gn, *f);                        \
    VM_NEXT;                                           \
  }
  for (;;) {
    try {
#if EMBER_VM_THREADED
// A case jumps to the next instruction's handler itself (one indirect
// jump per case, each predicted on its own). A case whose block holds
// values with destructors leaves through the one computed jump at
// vm_dispatch instead (VM_NEXT_HELD, VM_DISPATCH_HELD): a plain goto out of
// the block runs the destructors (a computed goto does not, and would leak
// the values they hold).
#define VM_DISPATCH goto* kLabels[static_cast<int>(ip->op)]
#define VM_DISPATCH_HELD goto vm_dispatch
#define VM_CASE(name) L_##name:
#define VM_NEXT \
  ++ip;         \
  VM_DISPATCH
#define VM_NEXT_HELD \
  ++ip;              \
  VM_DISPATCH_HELD
      static void* const kLabels[] = {
          &&L_Move,     &&L_LoadNull, &&L_LoadBool, &&L_Eval,    &&L_Captured, &&L_Stmt,       &&L_TestNode,
          &&L_Guard,    &&L_GuardTest, &&L_Add,     &&L_Sub,     &&L_Mul,      &&L_Div,        &&L_Mod,
          &&L_Binary,   &&L_GetIndex, &&L_SetIndex, &&L_Compare, &&L_JumpLt,   &&L_Jump,       &&L_JumpIf,
          &&L_Not,      &&L_Neg,      &&L_BitNot,   &&L_Declare, &&L_Save,     &&L_Mark,       &&L_EndScope,
          &&L_Tick,     &&L_ForPrep,  &&L_ForLoop,  &&L_Incr,    &&L_Compound, &&L_Call,       &&L_Return,
          &&L_BadStop,  &&L_GetField, &&L_CallMethod, &&L_JumpEq, &&L_TryEnter, &&L_TryExit, &&L_EndCatch,
          &&L_Throw,    &&L_IterPrep, &&L_IterNext, &&L_GetName, &&L_JumpLe,   &&L_JumpGt,     &&L_JumpGe,
          &&L_JumpCmpEq, &&L_JumpCmpNe, &&L_AddTo, &&L_CallName, &&L_AddMod,
          &&L_JumpLtK,  &&L_JumpLeK,  &&L_JumpGtK,  &&L_JumpGeK, &&L_JumpCmpEqK, &&L_JumpCmpNeK, &&L_AddK,
          &&L_SubK, &&L_StopTest, &&L_TickJump, &&L_CapLoad, &&L_CapCompound, &&L_ReturnCap,
          &&L_FieldCompound,
      };
      static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == static_cast<size_t>(VmOp::FieldCompound) + 1);
    vm_dispatch:
      goto* kLabels[static_cast<int>(ip->op)];
#else
#define VM_DISPATCH continue
#define VM_DISPATCH_HELD continue
#define VM_CASE(name) case VmOp::name:
#define VM_NEXT \
  ++ip;         \
  continue
#define VM_NEXT_HELD VM_NEXT
      for (;;) {
        switch (ip->op) {
#endif

  VM_CASE(Move) {
    R[ip->a] = V(ip->b);
    VM_NEXT;
  }
  VM_CASE(LoadNull) {
    R[ip->a] = Dynamic();
    VM_NEXT;
  }
  VM_CASE(LoadBool) {
    put(R[ip->a], ip->b != 0);
    VM_NEXT;
  }
  VM_CASE(Eval) {
    runOnTree(ip->n, *f, R, ip->a);
    VM_NEXT;
  }
  VM_CASE(Captured) {
    if (Cell* c = f->caps[ip->b].get())
      R[ip->a] = c->r;
    else
      R[ip->a] = variable(ip->n, in, *f);
    VM_NEXT;
  }
  VM_CASE(Stmt) {
    const Node* n = ip->n;
    Dynamic v = n->run(n, *f);
    if (f->returned) [[unlikely]] {
      rv = std::move(v);
      scan = -1;
      goto do_return;
    }
    if (rt::Object* o = v.object(); o && isStopObject(o)) [[unlikely]] {
      if (o == Interp::SReturn.object()) {
        // The value handed over may itself be a break or continue: that
        // fails where the function ends, outside its try bodies.
        ip = atEnd(bc);
        rv = Exec::finish(in, std::move(v));
        scan = -1;
        goto do_return;
      }
      const int32_t to = o == Interp::SBreak.object() ? ip->b : ip->c;
      if (to < 0) {
        ip = atEnd(bc);
        rt::throwString(o == Interp::SBreak.object() ? "Invalid break" : "Invalid continue");
      }
      ip = VM_AT(to);
      VM_DISPATCH_HELD;
    }
    if (ip->a >= 0) R[ip->a] = std::move(v);
    VM_NEXT_HELD;
  }
  VM_CASE(TestNode) {
    const Node* n = ip->n;
    if (n->test(n, *f) == (ip->b != 0)) {
      ip = VM_AT(ip->c);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(Guard) {
    if (!in->builtinOpsFast()) [[unlikely]] {
      if (ip->c) runOnTree(ip->n, *f, R, ip->a);
      ip = VM_AT(ip->b);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(GuardTest) {
    if (!in->builtinOpsFast()) [[unlikely]] {
      const Node* n = ip->n;
      ip = VM_AT(n->test(n, *f) == (ip->b != 0) ? ip->c : ip->d);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(Add) {
    VM_FUSED_GUARD;
    addInto(R[ip->a], in, V(ip->b), V(ip->c));
    VM_NEXT;
  }
  VM_CASE(Sub) {
    VM_FUSED_GUARD;
    subInto(R[ip->a], V(ip->b), V(ip->c));
    VM_NEXT;
  }
  // An Int on the right, carried in c: only the register's kind is tested.
  VM_CASE(AddK) {
    VM_FUSED_GUARD;
    const Dynamic& x = R[ip->b];
    if (x.isInt()) [[likely]]
      putIntegral(R[ip->a], static_cast<int64_t>(x.rawInt()) + ip->c);
    else
      addIntSlow(R[ip->a], in, x, ip->c);
    VM_NEXT;
  }
  VM_CASE(SubK) {
    VM_FUSED_GUARD;
    const Dynamic& x = R[ip->b];
    if (x.isInt()) [[likely]]
      put(R[ip->a], static_cast<int32_t>(static_cast<uint32_t>(x.rawInt()) - static_cast<uint32_t>(ip->c)));
    else
      subIntSlow(R[ip->a], x, ip->c);
    VM_NEXT;
  }
  VM_CASE(Mul) {
    VM_FUSED_GUARD;
    const Dynamic& x = V(ip->b);
    const Dynamic& y = V(ip->c);
    if (x.isInt() && y.isInt())
      put(R[ip->a], static_cast<int32_t>(static_cast<uint32_t>(x.rawInt()) * static_cast<uint32_t>(y.rawInt())));
    else if (double u, w; floatOf(x, u) && floatOf(y, w))
      putNumber(R[ip->a], u * w);
    else
      R[ip->a] = Operators::mul(x, y);
    VM_NEXT;
  }
  VM_CASE(Div) {
    VM_FUSED_GUARD;
    const Dynamic& x = V(ip->b);
    const Dynamic& y = V(ip->c);
    if (double u, w; floatOf(x, u) && floatOf(y, w))
      putNumber(R[ip->a], u / w);
    else
      R[ip->a] = Operators::div(x, y);
    VM_NEXT;
  }
  VM_CASE(Mod) {
    VM_FUSED_GUARD;
    // An Int by a constant Int divisor: its remainder by multiplication.
    if (ip->e > 0 && ip->b >= 0 && R[ip->b].isInt()) {
      putIntegral(R[ip->a], bc->divisors[static_cast<size_t>(ip->e - 1)].remainder(R[ip->b].rawInt()));
      VM_NEXT;
    }
    modInto(R[ip->a], V(ip->b), V(ip->c));
    VM_NEXT;
  }
  VM_CASE(AddMod) {
    // (x + y) % z for a whole divisor z > 0: two Ints, or two numbers whose
    // sum is whole and well inside the 64-bit range, give the integer
    // remainder of the exact sum, which is what the sum stored by the float
    // rule and then taken "%" gives. Anything else is the two steps.
    const Dynamic& x = V(ip->b);
    const Dynamic& y = V(ip->c);
    int64_t sum = 0;
    const bool exact = exactIntSum(x, y, sum);
    // A constant Int divisor: the remainder of the exact sum by
    // multiplication, no division on the way of a loop's running total.
    if (ip->e > 0 && exact) {
      putIntegral(R[ip->a], bc->divisors[static_cast<size_t>(ip->e - 1)].remainder(sum));
      VM_NEXT;
    }
    const Dynamic& z = K[~ip->d];
    if (z.isInt() && z.rawInt() > 0) {
      if (exact) {
        putIntegral(R[ip->a], remainderBy(sum, z.rawInt()));
        VM_NEXT;
      }
      if (double u, w; floatOf(x, u) && floatOf(y, w)) {
        const double t = u + w;
        if (t > -kWholeRange && t < kWholeRange) {
          const auto ti = static_cast<int64_t>(t);
          if (static_cast<double>(ti) == t) {
            putIntegral(R[ip->a], remainderBy(ti, z.rawInt()));
            VM_NEXT;
          }
        }
      }
    }
    Dynamic t;
    addInto(t, in, x, y);
    modInto(R[ip->a], t, z);
    VM_NEXT_HELD;
  }
  VM_CASE(Binary) {
    R[ip->a] = Exec::binary(ip->code, in, V(ip->b), V(ip->c));
    VM_NEXT;
  }
  VM_CASE(GetIndex) {
    // A script array read inside its length is the element itself.
    const Dynamic& t = V(ip->b);
    const Dynamic& i = V(ip->c);
    if (rt::DynArray* arr = scriptArray(t); arr && i.isInt()) {
      const auto& items = arr->items();
      if (static_cast<uint32_t>(i.rawInt()) < items.size()) {
        R[ip->a] = items[static_cast<uint32_t>(i.rawInt())];
        VM_NEXT;
      }
    }
    R[ip->a] = Exec::elementOf(t, i);
    VM_NEXT;
  }
  VM_CASE(SetIndex) {
    // A script array written inside its length, or at its end while its
    // storage has room (what the array's own write charges nothing for),
    // is written here.
    const Dynamic& t = V(ip->a);
    const Dynamic& i = V(ip->b);
    if (rt::DynArray* arr = scriptArray(t); arr && i.isInt()) {
      auto& items = arr->items();
      const auto at = static_cast<uint32_t>(i.rawInt());
      if (at < items.size()) {
        items[at] = V(ip->c);
        VM_NEXT;
      }
      if (at == items.size() && at < items.capacity()) {
        items.push_back(V(ip->c));
        VM_NEXT;
      }
    }
    in->storeElement(t, i, V(ip->c));
    VM_NEXT;
  }
  VM_CASE(Compare) {
    VM_FUSED_GUARD;
    put(R[ip->a], Exec::compare(ip->code, V(ip->b), V(ip->c)));
    VM_NEXT;
  }
  // A comparison that decides a jump, one instruction per relation: two
  // Ints jump to a when they stand in the instruction's relation (the
  // compiler folded the sense into it); anything else compares by the
  // node's operator and jumps when that matches the sense (d).
// Jumps to a when `r` matches the instruction's sense (d), else goes on.
#define VM_JUMP_WHEN(r)                                                         \
  {                                                                             \
    if ((r) == (ip->d != 0)) {                                                  \
      ip = VM_AT(ip->a);                                                        \
      VM_DISPATCH;                                                              \
    }                                                                           \
    VM_NEXT;                                                                    \
  }
// A script operator table answers a guarded comparison itself (its node's test).
#define VM_JUMP_CMP_GUARD                                                       \
  if (ip->guarded && !in->builtinOpsFast()) [[unlikely]] {                          \
    const Node* gn = ip->n;                                                     \
    VM_JUMP_WHEN(gn->test(gn, *f));                                             \
  }
// Jumps to a when two Ints stand in relation `rel`.
#define VM_JUMP_INT(x, rel, y)                                                  \
  {                                                                             \
    if ((x) rel (y)) {                                                          \
      ip = VM_AT(ip->a);                                                        \
      VM_DISPATCH;                                                              \
    }                                                                           \
    VM_NEXT;                                                                    \
  }
// Two numbers of which one is a Float (whole numbers past the storage
// rule's Int range are Floats, so most counters and bounds are) compare as
// floats in place, as Exec::compare does: with d the instruction's own
// relation is the node's, without it the jump is the node's relation (the
// opposite one, orel) failing, which a NaN makes true.
#define VM_JUMP_FLOAT(u, rel, orel, w)                                          \
  {                                                                             \
    if (ip->d ? ((u) rel (w)) : !((u) orel (w))) {                              \
      ip = VM_AT(ip->a);                                                        \
      VM_DISPATCH;                                                              \
    }                                                                           \
    VM_NEXT;                                                                    \
  }
#define VM_JUMP_CMP(name, rel, orel)                                            \
  VM_CASE(name) {                                                               \
    VM_JUMP_CMP_GUARD;                                                          \
    const Dynamic& x = V(ip->b);                                                \
    const Dynamic& y = V(ip->c);                                                \
    if (x.isInt() && y.isInt()) [[likely]]                                      \
      VM_JUMP_INT(x.rawInt(), rel, y.rawInt());                                 \
    double u, w;                                                                \
    if (floatOf(x, u) && floatOf(y, w)) VM_JUMP_FLOAT(u, rel, orel, w);         \
    VM_JUMP_WHEN(compareSlow(ip->code, x, y));                               \
  }
  VM_JUMP_CMP(JumpLt, <, >=)
  VM_JUMP_CMP(JumpLe, <=, >)
  VM_JUMP_CMP(JumpGt, >, <=)
  VM_JUMP_CMP(JumpGe, >=, <)
  VM_JUMP_CMP(JumpCmpEq, ==, !=)
  VM_JUMP_CMP(JumpCmpNe, !=, ==)
#undef VM_JUMP_CMP
  // The same against an Int carried in c: only the register's kind is tested.
#define VM_JUMP_CMP_K(name, rel, orel)                                          \
  VM_CASE(name) {                                                               \
    VM_JUMP_CMP_GUARD;                                                          \
    const Dynamic& x = R[ip->b];                                                \
    if (x.isInt()) [[likely]]                                                   \
      VM_JUMP_INT(x.rawInt(), rel, ip->c);                                      \
    if (x.isFloat()) VM_JUMP_FLOAT(x.rawFloat(), rel, orel, static_cast<double>(ip->c)); \
    VM_JUMP_WHEN(compareIntSlow(ip->code, x, ip->c));                        \
  }
  VM_JUMP_CMP_K(JumpLtK, <, >=)
  VM_JUMP_CMP_K(JumpLeK, <=, >)
  VM_JUMP_CMP_K(JumpGtK, >, <=)
  VM_JUMP_CMP_K(JumpGeK, >=, <)
  VM_JUMP_CMP_K(JumpCmpEqK, ==, !=)
  VM_JUMP_CMP_K(JumpCmpNeK, !=, ==)
#undef VM_JUMP_CMP_K
#undef VM_JUMP_FLOAT
#undef VM_JUMP_INT
#undef VM_JUMP_CMP_GUARD
#undef VM_JUMP_WHEN
  VM_CASE(Jump) {
    ip = VM_AT(ip->a);
    VM_DISPATCH;
  }
  VM_CASE(JumpIf) {
    if (Operators::isTrue(V(ip->b)) == (ip->c != 0)) {
      ip = VM_AT(ip->a);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(Not) {
    put(R[ip->a], !Operators::isTrue(V(ip->b)));
    VM_NEXT;
  }
  VM_CASE(Neg) {
    R[ip->a] = Operators::number(-V(ip->b).toFloat());
    VM_NEXT;
  }
  VM_CASE(BitNot) {
    R[ip->a] = Dynamic(~V(ip->b).toInt());
    VM_NEXT;
  }
  VM_CASE(Declare) {
    // c: V(b) is a temporary no instruction reads after this one: moved.
    const int32_t s = ip->a;
    if (f->code->cell[static_cast<size_t>(s)])
      R[s] = Dynamic(rt::make<Cell>(ip->c ? std::move(R[ip->b]) : V(ip->b)));
    else if (ip->c)
      moveInto(R[s], R[ip->b]);
    else
      R[s] = V(ip->b);
    f->active[s] = 1;
    VM_NEXT;
  }
  VM_CASE(Save) {
    in->save(*f, ip->a);
    VM_NEXT;
  }
  VM_CASE(Mark) {
    R[ip->a] = Dynamic(static_cast<int32_t>(in->saved()));
    VM_NEXT;
  }
  VM_CASE(EndScope) {
    if (ip->a >= 0) in->rollback(static_cast<size_t>(R[ip->a].rawInt()));
    for (int32_t s : ip->n->clears) {
      R[s] = Dynamic();
      f->active[s] = 0;
    }
    VM_NEXT;
  }
  VM_CASE(Tick) {
    in->tick();
    VM_NEXT;
  }
  VM_CASE(TickJump) {
    // A while loop's next pass: its Tick, then its condition.
    in->tick();
    ip = VM_AT(ip->a);
    VM_DISPATCH;
  }
  VM_CASE(ForPrep) {
    const int32_t lo = V(ip->b).toInt();
    const int32_t hi = V(ip->c).toInt();
    put(R[ip->a], lo);
    put(R[ip->a + 1], hi);
    if (lo >= hi) {
      ip = VM_AT(ip->d);
      VM_DISPATCH;
    }
    in->tick();
    const int32_t s = ip->n->name.slot;
    put(R[s], lo);
    f->active[s] = 1;
    VM_NEXT;
  }
  VM_CASE(ForLoop) {
    // The loop's name stays declared from ForPrep to the loop's end: a
    // scope in the body clears only its own names, and what a repeated
    // declaration in it saved comes back declared.
    const int32_t x = R[ip->a].rawInt() + 1;
    if (x < R[ip->a + 1].rawInt()) {
      put(R[ip->a], x);
      in->tick();
      put(R[ip->b], x);
      ip = VM_AT(ip->d);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(Incr) {
    // The old value is taken first: the result may go to the same slot.
    // Numbers are counted in place (whole numbers past the Int range of
    // the storage rule are Floats, so a counter usually is one).
    Dynamic* p = nullptr;
    if (ip->b >= 0) [[likely]] {
      p = &R[ip->b];
    } else if (Cell* c = f->caps[~ip->b].get()) {
      p = &c->r;
    } else {
      // No cell (a name of the variables): as the tree counts it.
      runOnTree(ip->n, *f, R, ip->a);
      VM_NEXT;
    }
    if (p->isFloat()) {
      const double old = p->rawFloat();
      const double now = old + ip->c;
      putNumber(*p, now);
      if (ip->a >= 0) {
        if (ip->d)
          putNumber(R[ip->a], now);
        else
          put(R[ip->a], old);
      }
      VM_NEXT;
    }
    if (p->isInt()) {
      const int32_t old = p->rawInt();
      const int64_t now = static_cast<int64_t>(old) + ip->c;
      putIntegral(*p, now);
      if (ip->a >= 0) {
        if (ip->d)
          putIntegral(R[ip->a], now);
        else
          put(R[ip->a], old);
      }
      VM_NEXT;
    }
    Dynamic old = *p;
    *p = Exec::plusDelta(old, ip->c);
    if (ip->a >= 0) R[ip->a] = ip->d ? *p : std::move(old);
    VM_NEXT_HELD;
  }
  VM_CASE(AddTo) {
    const Dynamic& x = V(ip->b);
    const Dynamic& y = V(ip->c);
    double u, w;
    if (x.isInt() && y.isInt()) {
      putIntegral(R[ip->a], static_cast<int64_t>(x.rawInt()) + y.rawInt());
    } else if (floatOf(x, u) && floatOf(y, w)) {
      putNumber(R[ip->a], u + w);
    } else if (ip->a == ip->b && x.isString()) {
      // Text appended to the slot's own string: in place when the slot
      // holds the only reference to it.
      Operators::appendTo(R[ip->a], y);
      in->chargeText(R[ip->a]);
    } else {
      Dynamic v = Exec::add(x, y);
      in->chargeText(v);
      R[ip->a] = std::move(v);
    }
    VM_NEXT;
  }
  VM_CASE(Compound) {
    const Dynamic& x = V(ip->b);
    const Dynamic& y = V(ip->c);
    const Op c = ip->code;
    double u, w;
    if ((c == Op::AssignAdd || c == Op::AssignSub || c == Op::AssignMul || c == Op::AssignDiv) &&
        floatOf(x, u) && floatOf(y, w)) {
      // Two numbers in place: "-=", "*=" and "/=" compute them as floats
      // and store by the float-storage rule, as compound() does ("+=" of
      // two Ints is exact as floats too).
      putNumber(R[ip->a], c == Op::AssignAdd   ? u + w
                          : c == Op::AssignSub ? u - w
                          : c == Op::AssignMul ? u * w
                                               : u / w);
    } else {
      Dynamic v = compound(c, x, y);
      in->chargeText(v);
      R[ip->a] = std::move(v);
    }
    VM_NEXT;
  }
  VM_CASE(CapLoad) {
    if (Cell* c = f->caps[ip->b].get()) [[likely]] {
      R[ip->a] = c->r;
      VM_NEXT;
    }
    // No cell (a name of the variables): the whole node runs on the tree.
    runOnTree(ip->n, *f, R, ip->c);
    ip = VM_AT(ip->d);
    VM_DISPATCH;
  }
  VM_CASE(CapCompound) {
    // The running closure holds its cells (and the running call holds the
    // closure): the cell is updated where it is, with no count taken. A
    // replaced operator table (the check carried here) or a missing cell
    // runs the node on the tree.
    Cell* cell = f->caps[ip->d].get();
    Cell* right = nullptr;
    if (ip->b == Bytecode::kCellValueCapturedRight) right = f->caps[ip->c].get();
    if (!cell || (!right && ip->b == Bytecode::kCellValueCapturedRight) ||
        (ip->guarded && !in->builtinOpsFast())) [[unlikely]] {
      runOnTree(ip->n, *f, R, ip->a);
      VM_NEXT;
    }
    Dynamic& s = cell->r;
    const Dynamic& x =
        ip->b == Bytecode::kCellValue || ip->b == Bytecode::kCellValueCapturedRight ? s : V(ip->b);
    const Dynamic& y = right ? right->r : V(ip->c);
    const Op c = ip->code;
    double u, w;
    if (c == Op::AssignAdd && x.isInt() && y.isInt()) {
      putIntegral(s, static_cast<int64_t>(x.rawInt()) + y.rawInt());
    } else if ((c == Op::AssignAdd || c == Op::AssignSub || c == Op::AssignMul || c == Op::AssignDiv) &&
               floatOf(x, u) && floatOf(y, w)) {
      // As Compound: two numbers by the float-storage rule.
      putNumber(s, c == Op::AssignAdd   ? u + w
                   : c == Op::AssignSub ? u - w
                   : c == Op::AssignMul ? u * w
                                        : u / w);
    } else if (c == Op::AssignAdd && &x == &s && &y != &s && x.isString()) {
      // Text appended to the cell's own string: in place when the cell
      // holds the only reference to it (not the cell's own text appended
      // to itself).
      Operators::appendTo(s, y);
      in->chargeText(s);
    } else {
      // The new value lives in this block only: the case leaves holding
      // nothing, by its own jump.
      Dynamic v = c == Op::AssignAdd ? Exec::add(x, y) : compound(c, x, y);
      in->chargeText(v);
      s = std::move(v);
    }
    if (ip->a >= 0) R[ip->a] = s;
    VM_NEXT;
  }
  VM_CASE(FieldCompound) {
    // As the tree updates a field: the object held through the update, its
    // field read, the right side read after it, the rule of the compound
    // operator, the field written, a text result charged.
    if (ip->guarded && !in->builtinOpsFast()) [[unlikely]] {
      runOnTree(ip->n, *f, R, ip->a);
      VM_NEXT;
    }
    {
      const Node* n = ip->n;
      const Dynamic o = V(ip->b);
      if (o.isNull()) Error::raise(Error::Kind::EInvalidAccess, n->text);
      const Dynamic cur = rt::Reflect::getProperty(o, n->escaped);
      Dynamic v = compound(ip->code, cur, V(ip->c));
      rt::Reflect::setProperty(o, n->escaped, v);
      in->chargeText(v);
      if (ip->a >= 0) R[ip->a] = std::move(v);
    }
    VM_NEXT;
  }
  VM_CASE(CallName) {
    {
      const Node* name = ip->n;
      const Dynamic* at;
      // A top-level name in a frame without starting locals is read from
      // the variables' entry where it was found last (as Exec::name reads
      // it, without the call).
      if (ip->d == Bytecode::kTopName && !f->base) [[likely]]
        at = &variable(name, in, *f);
      else if (ip->d < 0)
        at = &Exec::name(name, *f);
      else if (Cell* c = f->caps[ip->d].get())
        at = &c->r;
      else
        at = &variable(name, in, *f);
      const Dynamic& fv = *at;
      // A call of the running function itself (recursion) borrows it from
      // where the name holds it (its cell or variable, which the callee may
      // change): whatever holds the running call holds it through this one
      // too, so it takes no count. (A call this run pushed was made with
      // the stack headroom there: stackOk holds.)
      if (own) {
        ScriptFunction* running = in->vm_.top().fn;
        if (fv.object() == running && running->vmArity_ == ip->c && in->useBytecode) [[likely]] {
          const Bytecode* nb = running->vmCode_;
          Frame* nf = enterScript(in, in->vm_, running, *nb, bc, ip, R);
          ++own;
          VM_ENTER(nf, nb);
          ip = VM_AT(0);
          VM_DISPATCH;
        }
      }
      R[ip->b + ip->c] = fv;
    }
    goto vm_call;
  }
  VM_CASE(Call) {
    // The check of the assignment this call is the value of: its Guard,
    // out of the line, runs the assignment on the tree.
    if (ip->guarded && !in->builtinOpsFast()) [[unlikely]] {
      ip = VM_AT(ip->e);
      VM_DISPATCH;
    }
  vm_call:
    if (!stackOk) [[unlikely]]
      in->overflow();
    {
      // The register or slot holds the function through the call.
      const Dynamic& fv = R[ip->op == VmOp::Call ? ip->d : ip->b + ip->c];
      if (fv.isNull()) {
        R[ip->a] = Dynamic();
        VM_NEXT;
      }
      if (rt::Object* o = fv.object(); o && isExactly<ScriptFunction>(*o)) {
        auto* sf = static_cast<ScriptFunction*>(o);
        if (sf->interp_.get() == in) {
          if (sf->vmArity_ == ip->c && in->useBytecode) {
            if (!in->vm_.ready()) [[unlikely]]
              in->vm_.init(in);
            const Bytecode* nb = sf->vmCode_;
            Frame* nf = enterScript(in, in->vm_, sf, *nb, bc, ip, R);
            ++own;
            VM_ENTER(nf, nb);
            ip = VM_AT(0);
            VM_DISPATCH;
          }
          R[ip->a] = in->callScript(*sf, rt::Args(R + ip->b, static_cast<size_t>(ip->c)));
          VM_NEXT;
        }
      }
      R[ip->a] = rt::callFunction(fv, rt::Args(R + ip->b, static_cast<size_t>(ip->c)));
    }
    VM_NEXT;
  }
  VM_CASE(ReturnCap) {
    // The captured value into the Return's register, then the Return.
    if (Cell* c = f->caps[ip->d].get())
      R[ip->a] = c->r;
    else
      R[ip->a] = variable(ip->n, in, *f);
    goto vm_return;
  }
  VM_CASE(Return) {
  vm_return:
    if (ip->a >= 0) {
      // A stop value as the function's value (held in a name, say) ends it
      // as on the tree: the value the last "return" handed over, or the
      // failure of a break or continue, raised outside the try bodies.
      if (rt::Object* o = R[ip->a].object(); o && isStopObject(o)) [[unlikely]] {
        const Instr* at = ip;
        ip = atEnd(bc);
        R[at->a] = Exec::finish(in, std::move(R[at->a]));
        ip = at;
      }
    }
    if (!in->returnValue.isNull()) in->returnValue = Dynamic();
    if (own && ip->a >= 0) [[likely]] {
      // A call on this run's stack ends: the register's value goes straight
      // into the caller's result register (the callee's registers are
      // above the caller's), and the frame's end finds nothing counted
      // there.
      handOver(*in->vm_.top().caller.result, R[ip->a]);
      goto do_return_handed;
    }
    // The frame ends: a register's value is moved out.
    if (ip->a == Bytecode::kNone)
      rv = Dynamic();
    else if (ip->a >= 0)
      new (&rv) Dynamic(std::move(R[ip->a]));  // rv holds nothing here: every return hands it on
    else
      rv = K[~ip->a];
    scan = ip->b;
    goto do_return;
  }
  VM_CASE(StopTest) {
    if (rt::Object* o = R[ip->a].object(); o && isStopObject(o)) [[unlikely]] {
      if (o == Interp::SReturn.object()) {
        const int32_t a = ip->a;
        ip = atEnd(bc);
        rv = Exec::finish(in, R[a]);
        scan = -1;
        goto do_return;
      }
      const int32_t to = o == Interp::SBreak.object() ? ip->b : ip->c;
      if (to < 0) {
        const bool isBreak = o == Interp::SBreak.object();
        ip = atEnd(bc);
        rt::throwString(isBreak ? "Invalid break" : "Invalid continue");
      }
      ip = VM_AT(to);
      VM_DISPATCH;
    }
    ip = VM_AT(ip->d);
    VM_DISPATCH;
  }
  VM_CASE(BadStop) {
    // Raised where the function ends: a break or continue that no loop
    // consumes leaves the try bodies around it as their value, and fails
    // only there (no catch of this function sees it).
    const bool isBreak = ip->a == 0;
    ip = atEnd(bc);
    rt::throwString(isBreak ? "Invalid break" : "Invalid continue");
  }
  VM_CASE(GetField) {
    R[ip->a] = Exec::field(ip->n, V(ip->b));
    VM_NEXT;
  }
  VM_CASE(CallMethod) {
    // A push onto a script array whose storage has room appends here, as
    // the array's own push does (it charges nothing without growing) and
    // gives the new length.
    if (ip->d) {
      if (rt::DynArray* arr = scriptArray(R[ip->b + 1])) {
        auto& items = arr->items();
        if (items.size() < items.capacity()) {
          items.push_back(R[ip->b]);
          put(R[ip->a], static_cast<int32_t>(items.size()));
          VM_NEXT;
        }
      }
    }
    if (!StackGuard::ok()) [[unlikely]]
      in->overflow();
    R[ip->a] = Exec::method(ip->n, in, R[ip->b + ip->c], rt::Args(R + ip->b, static_cast<size_t>(ip->c)));
    VM_NEXT;
  }
  VM_CASE(JumpEq) {
    if (Operators::equals(V(ip->b), V(ip->c))) {
      ip = VM_AT(ip->a);
      VM_DISPATCH;
    }
    VM_NEXT;
  }
  VM_CASE(TryEnter) {
    put(R[ip->a], in->inTry);
    put(R[ip->b], static_cast<int32_t>(in->saved()));
    in->inTry = true;
    VM_NEXT;
  }
  VM_CASE(TryExit) {
    in->inTry = R[ip->a].rawBool();
    in->rollback(static_cast<size_t>(R[ip->b].rawInt()));
    for (int32_t s : ip->n->clears) {
      R[s] = Dynamic();
      f->active[s] = 0;
    }
    VM_NEXT;
  }
  VM_CASE(EndCatch) {
    in->rollback(static_cast<size_t>(R[ip->a].rawInt()));
    for (int32_t s : ip->n->catchClears) {
      R[s] = Dynamic();
      f->active[s] = 0;
    }
    VM_NEXT;
  }
  VM_CASE(Throw) {
    // A throw records the native stack: it costs Limits::throwSteps.
    Dynamic v = V(ip->a);
    rt::RunBudget::chargeSteps(Limits::throwSteps);
    rt::throwValue(v);
  }

  VM_CASE(IterPrep) {
    // An array is walked by index while the index is below its length then;
    // a map's values as they are now; a range counted; anything else through
    // its iterator's hasNext and next.
    Dynamic v = V(ip->b);
    Dynamic* r = R + ip->a;
    rt::Object* obj = v.object();
    if (obj && obj->__kind() == rt::ObjKind::Array) {
      r[0] = std::move(v);
      put(r[1], 0);
      put(r[2], static_cast<int32_t>(kIterArray));
    } else if (obj && obj->__kind() == rt::ObjKind::Map) {
      r[0] = Dynamic(rt::make<rt::DynArray>(static_cast<rt::MapBase*>(obj)->valuesDyn()));
      put(r[1], 0);
      put(r[2], static_cast<int32_t>(kIterArray));
    } else if (obj && obj->__class() == &IntIterator::__staticClass()) {
      r[0] = std::move(v);
      put(r[2], static_cast<int32_t>(kIterRange));
    } else {
      Dynamic iter = in->makeIterator(v);
      r[1] = rt::Reflect::getProperty(iter, atomHasNext());
      r[3] = rt::Reflect::getProperty(iter, atomNext());
      r[0] = std::move(iter);
      put(r[2], static_cast<int32_t>(kIterCalls));
    }
    VM_NEXT_HELD;
  }
  VM_CASE(IterNext) {
    Dynamic* r = R + ip->a;
    Dynamic x;
    switch (r[2].rawInt()) {
      case kIterArray: {
        const int32_t i = r[1].rawInt();
        // A script array's element is read in place (no virtual calls);
        // the length is the one it has now, as below.
        if (rt::DynArray* items = scriptArray(r[0])) [[likely]] {
          if (static_cast<size_t>(i) >= items->items().size()) {
            VM_NEXT_HELD;
          }
          in->tick();
          put(r[1], i + 1);
          const int32_t s = ip->n->name.slot;
          if (!f->code->cell[static_cast<size_t>(s)]) [[likely]] {
            R[s] = items->items()[static_cast<size_t>(i)];
            f->active[s] = 1;
            ip = VM_AT(ip->d);
            VM_DISPATCH_HELD;
          }
          x = items->items()[static_cast<size_t>(i)];
          break;
        }
        auto* arr = static_cast<rt::ArrayBase*>(r[0].object());
        if (i >= arr->length()) {
          VM_NEXT_HELD;
        }
        in->tick();
        x = arr->getDyn(i);
        put(r[1], i + 1);
        break;
      }
      case kIterRange: {
        auto* range = static_cast<IntIterator*>(r[0].object());
        if (!range->hasNext()) {
          VM_NEXT_HELD;
        }
        in->tick();
        x = Dynamic(range->next());
        break;
      }
      default: {
        in->tick();
        Dynamic h = rt::callFunction(r[1], rt::Args());
        if (h.isNull() || h.toInt() == 0) {
          VM_NEXT_HELD;
        }
        x = rt::callFunction(r[3], rt::Args());
      }
    }
    bindPass(*f, ip->n->name.slot, std::move(x));
    ip = VM_AT(ip->d);
    VM_DISPATCH_HELD;
  }

  VM_CASE(GetName) {
    R[ip->a] = Exec::name(ip->n, *f);
    VM_NEXT;
  }

#if !EMBER_VM_THREADED
        }
      }
#endif
    do_return:
      if (own) {
        Pos p;
        const Instr* back = popCall<false>(in, p, scan, -1);
        --own;
        VM_ENTER(p.f, p.bc);
        moveInto(R[back->a], rv);
        ip = back + 1;
        if (back->resultTested) ip = VM_AT(ip->d);  // a compiled frame's value is no stop value
        VM_DISPATCH;
      }
      in->inTry = entryTry;
      return rv;
    do_return_handed: {
      // ip is the Return: its b registers to look at, its c names.
      Pos p;
      const Instr* back = popCall<true>(in, p, ip->b, ip->c);
      --own;
      VM_ENTER(p.f, p.bc);
      ip = back + 1;
      if (back->resultTested) ip = VM_AT(ip->d);  // the caller's StopTest of it, passed
      VM_DISPATCH;
    }
    } catch (const rt::LimitExceeded&) {
      // Not the script's to catch: every call of this run ends.
      unwindAll(in, baseCalls, entryTry);
      throw;
    } catch (const rt::Throw& t) {
      const Dynamic err = t.value();
      Pos p{bc, f, ip};
      if (!handle(in, p, baseCalls, entryTry, err, true)) {
        in->inTry = entryTry;
        throw;
      }
      own = in->vm_.depth() - baseCalls;
      VM_ENTER(p.f, p.bc);
      ip = p.ip;
    } catch (...) {
      const Dynamic err = rt::currentExceptionValue();
      Pos p{bc, f, ip};
      if (!handle(in, p, baseCalls, entryTry, err, false)) {
        in->inTry = entryTry;
        throw;
      }
      own = in->vm_.depth() - baseCalls;
      VM_ENTER(p.f, p.bc);
      ip = p.ip;
    }
  }
#undef V
#undef VM_FUSED_GUARD
#undef VM_DISPATCH
#undef VM_CASE
#undef VM_NEXT
#undef VM_NEXT_HELD
#undef VM_DISPATCH_HELD
#undef VM_ENTER
#undef K
#undef VM_AT
}

}  // namespace ember
