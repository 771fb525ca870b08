#include "ember/Compiler.hpp"

#include <algorithm>
#include <cstddef>
#include <unordered_map>

#include "ember/Code.hpp"
#include "ember/Node.hpp"
#include "ember/Operators.hpp"
#include "ember/StackGuard.hpp"

namespace ember {

namespace {

using K = Expr::Kind;

struct TooDeep {};

template <class F>
void forEachChild(const Node* n, F&& f) {
  if (n->op == NodeOp::Function) return;  // its body is code of its own
  if (n->a) f(n->a);
  if (n->b) f(n->b);
  if (n->c) f(n->c);
  for (const Node* x : n->list)
    if (x) f(x);
  for (const Node* x : n->keys)
    if (x) f(x);
  for (const auto& vs : n->caseValues)
    for (const Node* x : vs)
      if (x) f(x);
}

// A forward or backward jump target.
struct Label {
  int32_t at = -1;
  std::vector<std::pair<int32_t, int>> fix;  // (instruction, field) to set when placed
  bool ok = true;  // every jump here so far leaves the operator table checked
};

class Builder {
 public:
  Builder(const Code& code, Bytecode& out) : code_(code), bc_(out), top_(code.nslots), max_(code.nslots) {}

  void body() {
    const int32_t r = temp();
    stmt(code_.body, r);
    emit(VmOp::Return, r);
    bc_.nregs = max_;
    scanCounts();
    plainArgs();
  }

 private:
  const Code& code_;
  Bytecode& bc_;
  int32_t top_;
  int32_t max_;
  bool guardOk_ = false;  // the operator table was checked and nothing ran since
  int64_t foreign_ = 0;   // instructions so far that may run other code (foreign())
  struct Loop {
    Label* brk;
    Label* cont;
    size_t scopes;
  };
  std::vector<Loop> loops_;
  // A scope a break, continue or return may leave: a block's or loop's
  // (EndScope), a try body (TryExit: inTry is put back) or a catch body
  // (EndCatch).
  enum class ScopeKind : uint8_t { Block, TryBody, CatchBody };
  struct ScopeRec {
    int32_t mark;
    const Node* node;
    ScopeKind kind = ScopeKind::Block;
    int32_t reg = -1;  // TryBody: the register holding the inTry to put back
  };
  std::vector<ScopeRec> scopes_;
  std::unordered_map<const Node*, uint8_t> stopMemo_, writeMemo_, jumpMemo_;
  std::unordered_map<const Node*, bool> pureMemo_;  // range loops: the body runs no other code

  // --- frame end -----------------------------------------------------------------------
  // The registers a Return's frame end must look at (Instr::b): a frame's
  // registers start out null and every instruction writes only registers
  // its operands name, so where every jump goes forward (no loop, no try)
  // a Return can find counted values only in the slots and the registers
  // named by the instructions before it. Elsewhere all of them.
  static bool backJump(const Instr& i, int32_t at) {
    auto back = [at](int32_t t) { return t >= 0 && t <= at; };
    switch (i.op) {
      case VmOp::Stmt: return back(i.b) || back(i.c);
      case VmOp::StopTest: return back(i.b) || back(i.c) || back(i.d);
      case VmOp::TestNode: return back(i.c);
      case VmOp::Guard: return back(i.b);
      case VmOp::GuardTest: return back(i.c) || back(i.d);
      case VmOp::Call: return i.guarded && back(i.e);
      case VmOp::JumpLt:
      case VmOp::JumpLe:
      case VmOp::JumpGt:
      case VmOp::JumpGe:
      case VmOp::JumpCmpEq:
      case VmOp::JumpCmpNe:
      case VmOp::JumpLtK:
      case VmOp::JumpLeK:
      case VmOp::JumpGtK:
      case VmOp::JumpGeK:
      case VmOp::JumpCmpEqK:
      case VmOp::JumpCmpNeK:
      case VmOp::JumpEq:
      case VmOp::Jump:
      case VmOp::TickJump:
      case VmOp::JumpIf: return back(i.a);
      case VmOp::ForPrep:
      case VmOp::ForLoop:
      case VmOp::IterNext: return true;
      default: return false;
    }
  }
  // One past the highest register instruction i may write (0: none; what
  // a node run on the tree writes is the frame's slots, always looked at).
  static int32_t reach(const Instr& i) {
    auto past = [](int32_t x) { return x >= 0 ? x + 1 : 0; };
    switch (i.op) {
      case VmOp::JumpLt:
      case VmOp::JumpLe:
      case VmOp::JumpGt:
      case VmOp::JumpGe:
      case VmOp::JumpCmpEq:
      case VmOp::JumpCmpNe:
      case VmOp::JumpLtK:
      case VmOp::JumpLeK:
      case VmOp::JumpGtK:
      case VmOp::JumpGeK:
      case VmOp::JumpCmpEqK:
      case VmOp::JumpCmpNeK:
      case VmOp::JumpEq:
      case VmOp::Jump:
      case VmOp::JumpIf:
      case VmOp::TestNode:
      case VmOp::GuardTest:
      case VmOp::Return:
      case VmOp::Tick:
      case VmOp::TickJump:
      case VmOp::StopTest:
      case VmOp::BadStop:
      case VmOp::Throw: return 0;
      case VmOp::Guard:
      case VmOp::Stmt:
      case VmOp::Eval: return past(i.a);
      case VmOp::Call:
      case VmOp::CallName:
      case VmOp::CallMethod: return std::max({past(i.a), past(i.b + i.c), past(i.d)});
      case VmOp::AddK:
      case VmOp::SubK: return past(i.a);  // c is the constant itself
      default: return std::max({past(i.a), past(i.b), past(i.c), past(i.d)}) + 4;
    }
  }
  void scanCounts() {
    auto& code = bc_.code;
    bool linear = bc_.handlers.empty();
    for (size_t k = 0; linear && k < code.size(); ++k) linear = !backJump(code[k], static_cast<int32_t>(k));
    int32_t high = code_.nslots;
    for (Instr& i : code) {
      if (i.op == VmOp::Return || i.op == VmOp::ReturnCap) {
        i.b = linear ? std::min(high, bc_.nregs) : bc_.nregs;
        i.c = code_.nslots;  // the names the frame's end undeclares
      }
      high = std::max(high, reach(i));
    }
  }
  // Whether argument i goes into slot i, a slot of its own without a cell
  // (a call from the bytecode then moves each argument straight in): the
  // argument count, else -1.
  void plainArgs() {
    bool plain = true;
    for (size_t i = 0; plain && i < code_.argSlots.size(); ++i)
      plain = code_.argSlots[i] == static_cast<int32_t>(i) && !code_.cell[i];
    bc_.plainArgs = plain ? static_cast<int32_t>(code_.argSlots.size()) : -1;
  }

  // --- emission ------------------------------------------------------------------------
  int32_t emit(VmOp op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0, const Node* n = nullptr) {
    Instr i;
    i.op = op;
    i.a = a;
    i.b = b;
    i.c = c;
    i.d = d;
    i.n = n;
    if (n) i.code = n->code;
    bc_.code.push_back(i);
    return static_cast<int32_t>(bc_.code.size() - 1);
  }
  int32_t* field(int32_t at, int which) {
    Instr& i = bc_.code[static_cast<size_t>(at)];
    switch (which) {
      case 0: return &i.a;
      case 1: return &i.b;
      case 2: return &i.c;
      default: return &i.d;
    }
  }
  // Field `which` (0 a ... 3 d) of instruction `at` jumps to `l`; `ok`:
  // the operator table is known to be the checked one on that jump.
  void use(Label& l, int32_t at, int which) { use(l, at, which, guardOk_); }
  void use(Label& l, int32_t at, int which, bool ok) {
    if (l.at >= 0) {
      *field(at, which) = l.at;
    } else {
      l.fix.emplace_back(at, which);
      l.ok = l.ok && ok;
    }
  }
  // A label all of whose jumps come before it.
  void place(Label& l) {
    l.at = static_cast<int32_t>(bc_.code.size());
    for (auto& [at, which] : l.fix) *field(at, which) = l.at;
    l.fix.clear();
    guardOk_ = guardOk_ && l.ok;
  }
  // A label that later jumps come back to (a loop's start).
  void placeBack(Label& l) {
    place(l);
    guardOk_ = false;
  }
  void jump(Label& l) { use(l, emit(VmOp::Jump), 0); }

  int32_t temp() {
    const int32_t r = top_++;
    if (top_ > max_) max_ = top_;
    return r;
  }
  // The first of the count + 1 registers a call reads (its arguments, then
  // the callee or object). A result register that is the newest temporary
  // (fresh: nothing reads it before the call writes it) is the first of
  // them, so a call in an operand takes one register less.
  int32_t callBase(int32_t dst, int32_t count) {
    const bool reuse = dst >= code_.nslots && dst == top_ - 1;
    const int32_t base = reuse ? dst : top_;
    for (int32_t i = reuse ? 1 : 0; i <= count; ++i) temp();
    return base;
  }
  int32_t constant(const rt::Dynamic& v) {
    bc_.consts.push_back(v);
    return ~static_cast<int32_t>(bc_.consts.size() - 1);
  }
  void deep() {
    if (!StackGuard::ok()) throw TooDeep{};
  }

  // --- tree facts ----------------------------------------------------------------------
  // Whether the node's value may be a stop value (a break, continue or return inside it).
  bool hasStop(const Node* n) {
    if (auto it = stopMemo_.find(n); it != stopMemo_.end()) return it->second;
    bool r = n->op == NodeOp::Break || n->op == NodeOp::Continue || n->op == NodeOp::Return;
    if (!r) forEachChild(n, [&](const Node* x) { r = r || hasStop(x); });
    stopMemo_[n] = r;
    return r;
  }
  // Whether a break or continue is inside it (it may end a loop outside it).
  bool hasJump(const Node* n) {
    if (auto it = jumpMemo_.find(n); it != jumpMemo_.end()) return it->second;
    bool r = n->op == NodeOp::Break || n->op == NodeOp::Continue;
    if (!r) forEachChild(n, [&](const Node* x) { r = r || hasJump(x); });
    jumpMemo_[n] = r;
    return r;
  }
  // Whether running it may write a slot of this frame.
  bool writes(const Node* n) {
    if (auto it = writeMemo_.find(n); it != writeMemo_.end()) return it->second;
    bool r = false;
    switch (n->op) {
      case NodeOp::Assign:
      case NodeOp::Compound:
      case NodeOp::Increment:
      case NodeOp::Declare:
      case NodeOp::For:
      case NodeOp::Try:
      case NodeOp::Function:
        r = true;
        break;
      default:
        forEachChild(n, [&](const Node* x) { r = r || writes(x); });
    }
    writeMemo_[n] = r;
    return r;
  }
  // Whether the scope around it may save slots on the undo stack (a
  // repeated declaration directly in it).
  bool saves(const Node* n) {
    switch (n->op) {
      case NodeOp::Declare:
        if (n->shadow) return true;
        break;
      case NodeOp::Function:
        return n->shadow;
      case NodeOp::Block:
      case NodeOp::While:
      case NodeOp::DoWhile:
      case NodeOp::For:
      case NodeOp::Try:
        return false;
      default:
        break;
    }
    bool r = false;
    forEachChild(n, [&](const Node* x) { r = r || saves(x); });
    return r;
  }
  bool blockSaves(const Node* n) {
    for (const Node* x : n->list)
      if (x && saves(x)) return true;
    return false;
  }
  // A local slot that certainly holds its value itself (no cell).
  bool ownSlot(const NameRef& r) const {
    return r.slot >= 0 && r.definite && !code_.cell[static_cast<size_t>(r.slot)];
  }
  bool localTarget(const Node* n) const { return n->targetKind == K::EIdent && ownSlot(n->name); }
  // A name of the running closure's captured cells.
  static bool capturedTarget(const Node* n) {
    return n->targetKind == K::EIdent && n->name.slot < 0 && n->name.cap >= 0;
  }
  static bool plain(const Node* n) { return n->op == NodeOp::Const || n->op == NodeOp::Name; }

  // --- operator table check --------------------------------------------------------------
  // Where the tree checks the table for node n: on failure the node runs on
  // the tree into dst and execution goes on at `skip`.
  void guard(const Node* n, int32_t dst, Label& skip) {
    if (guardOk_) return;
    use(skip, emit(VmOp::Guard, dst, 0, 1, 0, n), 1, false);
    guardOk_ = true;
  }
  void guardTest(const Node* n, bool sense, Label& target, Label& skip) {
    if (guardOk_) return;
    const int32_t at = emit(VmOp::GuardTest, 0, sense ? 1 : 0, 0, 0, n);
    use(target, at, 2, false);
    use(skip, at, 3, false);
    guardOk_ = true;
  }
  // When the operands of an operator needed no code, the Guard or
  // GuardTest just emitted at `at` for it is taken back: the operator's
  // own instruction (emitted next, at the same place) checks the table
  // itself. The guard's uses of `skip` (and of `target`) go with it; the
  // labels keep what they know of the table.
  bool fuseGuard(size_t at, Label& skip, Label* target = nullptr) {
    if (bc_.code.size() != at + 1) return false;
    const VmOp op = bc_.code[at].op;
    if (op != VmOp::Guard && op != VmOp::GuardTest) return false;
    const auto i = static_cast<int32_t>(at);
    auto drop = [i](Label& l) {
      std::erase_if(l.fix, [i](const std::pair<int32_t, int>& u) { return u.first == i; });
    };
    drop(skip);
    if (target) drop(*target);
    bc_.code.pop_back();
    return true;
  }
  void foreign() {
    guardOk_ = false;
    ++foreign_;
  }

  // --- values --------------------------------------------------------------------------
  // The operand of a node's value: a constant, the slot of a local, or a
  // temporary that receives the value.
  int32_t operand(const Node* n) {
    if (n->op == NodeOp::Const) return constant(n->value);
    if (n->op == NodeOp::Name && n->local >= 0) return n->local;
    const int32_t t = temp();
    value(n, t);
    return t;
  }
  // Left then right; a local read on the left keeps the value it had
  // before the right side runs.
  std::pair<int32_t, int32_t> operands(const Node* a, const Node* b) {
    int32_t x = operand(a);
    if (x >= 0 && x < code_.nslots && writes(b)) {
      const int32_t t = temp();
      emit(VmOp::Move, t, x);
      x = t;
    }
    return {x, operand(b)};
  }

  void eval(const Node* n, int32_t dst) {
    emit(VmOp::Eval, dst, 0, 0, 0, n);
    foreign();
  }

  // The conditional jump of a comparison operator.
  static VmOp jumpCmp(Op c) {
    switch (c) {
      case Op::Eq: return VmOp::JumpCmpEq;
      case Op::Neq: return VmOp::JumpCmpNe;
      case Op::Gt: return VmOp::JumpGt;
      case Op::Ge: return VmOp::JumpGe;
      case Op::Le: return VmOp::JumpLe;
      default: return VmOp::JumpLt;
    }
  }
  // Whether operand y is an Int constant.
  bool intConstant(int32_t y) const { return y < 0 && bc_.consts[static_cast<size_t>(~y)].isInt(); }
  int32_t intOf(int32_t y) const { return bc_.consts[static_cast<size_t>(~y)].rawInt(); }
  // Instr::e of an AddMod or Mod by operand y: for a constant Int divisor
  // >= 1, 1 + the index of its Divisor (its remainder by multiplication);
  // else 0.
  int32_t divisorFor(int32_t y) {
    if (!intConstant(y) || intOf(y) < 1) return 0;
    bc_.divisors.push_back(Divisor::of(intOf(y)));
    return static_cast<int32_t>(bc_.divisors.size());
  }
  // The jump taken on two Ints for a comparison whose truth must equal
  // `sense`: the comparison's own relation, or the opposite one (for Ints
  // "not below" is "at least"; other values keep the node's operator and
  // the sense, Instr::d).
  static Op intRelation(Op c, bool sense) {
    if (sense) return c;
    switch (c) {
      case Op::Eq: return Op::Neq;
      case Op::Neq: return Op::Eq;
      case Op::Gt: return Op::Le;
      case Op::Ge: return Op::Lt;
      case Op::Le: return Op::Gt;
      default: return Op::Ge;
    }
  }
  // The same jump for a register against an Int constant.
  static VmOp jumpCmpK(VmOp op) {
    switch (op) {
      case VmOp::JumpCmpEq: return VmOp::JumpCmpEqK;
      case VmOp::JumpCmpNe: return VmOp::JumpCmpNeK;
      case VmOp::JumpGt: return VmOp::JumpGtK;
      case VmOp::JumpGe: return VmOp::JumpGeK;
      case VmOp::JumpLe: return VmOp::JumpLeK;
      default: return VmOp::JumpLtK;
    }
  }
  static bool isCompare(Op c) {
    return c == Op::Eq || c == Op::Neq || c == Op::Gt || c == Op::Lt || c == Op::Ge || c == Op::Le;
  }

  // Computes n's value into dst (< 0: only its effects).
  void value(const Node* n, int32_t dst) {
    deep();
    if (hasStop(n)) return eval(n, dst);
    const int32_t mark = top_;
    switch (n->op) {
      case NodeOp::Const:
        if (dst >= 0) emit(VmOp::Move, dst, constant(n->value));
        break;
      case NodeOp::Name:
        if (n->local >= 0) {
          if (dst >= 0 && dst != n->local) emit(VmOp::Move, dst, n->local);
        } else if (n->name.slot < 0 && n->name.cap >= 0 && dst >= 0) {
          // A captured cell; without one (no local of the name where the
          // closure was made) the variables, read by the tree.
          emit(VmOp::Captured, dst, n->name.cap, 0, 0, n);
        } else if (dst >= 0) {
          emit(VmOp::GetName, dst, 0, 0, 0, n);
        } else {
          eval(n, dst);
        }
        break;
      case NodeOp::Binop: {
        VmOp op;
        switch (n->code) {
          case Op::Add: op = VmOp::Add; break;
          case Op::Sub: op = VmOp::Sub; break;
          case Op::Mul: op = VmOp::Mul; break;
          case Op::Div: op = VmOp::Div; break;
          case Op::Mod: op = VmOp::Mod; break;
          case Op::And:
          case Op::Or:
          case Op::Xor:
          case Op::Shl:
          case Op::Shr:
          case Op::UShr: op = VmOp::Binary; break;
          default:
            if (!isCompare(n->code)) return eval(n, dst);
            op = VmOp::Compare;
        }
        Label skip;
        const int32_t d = dst >= 0 ? dst : temp();
        const size_t guardAt = bc_.code.size();
        guard(n, d, skip);
        if (op == VmOp::Mod && n->a->op == NodeOp::Binop && n->a->code == Op::Add && n->b->op == NodeOp::Const) {
          // (x + y) % constant in one instruction: the sum's own operator
          // check would come right after this one, with nothing run between.
          auto [x, y] = operands(n->a->a, n->a->b);
          const int32_t z = constant(n->b->value);
          bc_.code[static_cast<size_t>(emit(VmOp::AddMod, d, x, y, z, n))].e = divisorFor(z);
          place(skip);
          break;
        }
        auto [x, y] = operands(n->a, n->b);
        const bool fuse = op != VmOp::Binary && fuseGuard(guardAt, skip);
        if ((op == VmOp::Add || op == VmOp::Sub) && x >= 0 && intConstant(y)) {
          op = op == VmOp::Add ? VmOp::AddK : VmOp::SubK;
          y = intOf(y);  // the constant itself, read with the instruction
        }
        Instr& made = bc_.code[static_cast<size_t>(emit(op, d, x, y, 0, n))];
        made.guarded = fuse;
        if (op == VmOp::Mod) made.e = divisorFor(y);
        place(skip);
        break;
      }
      case NodeOp::Logic: {
        Label skip, no, end;
        const int32_t d = dst >= 0 ? dst : temp();
        guard(n, d, skip);
        cond(n, false, no);
        emit(VmOp::LoadBool, d, 1);
        jump(end);
        place(no);
        emit(VmOp::LoadBool, d, 0);
        place(end);
        place(skip);
        break;
      }
      case NodeOp::Index: {
        auto [x, y] = operands(n->a, n->b);
        emit(VmOp::GetIndex, dst >= 0 ? dst : temp(), x, y, 0, n);
        break;
      }
      case NodeOp::Assign: {
        if (n->targetKind == K::EArray && n->b && n->c) {
          // The value first, then the array and the index.
          Label skip;
          guard(n, dst, skip);
          int32_t v = operand(n->a);
          if (v >= 0 && v < code_.nslots && (writes(n->b) || writes(n->c))) {
            const int32_t t = temp();
            emit(VmOp::Move, t, v);
            v = t;
          }
          auto [t, i] = operands(n->b, n->c);
          emit(VmOp::SetIndex, t, i, v, 0, n);
          if (dst >= 0) emit(VmOp::Move, dst, v);
          place(skip);
          break;
        }
        if (!localTarget(n)) return eval(n, dst);
        Label skip;
        guard(n, dst, skip);
        const int32_t s = n->name.slot;
        value(n->a, s);
        if (dst >= 0 && dst != s) emit(VmOp::Move, dst, s);
        place(skip);
        break;
      }
      case NodeOp::Compound: {
        if (capturedTarget(n)) {
          // A captured name is updated in its cell. A right side that is not
          // a constant or a name may run code that writes the cell (another
          // closure over it): the old value is read first, as the tree reads
          // it, and without a cell the whole node runs on the tree.
          // Where nothing is computed before the update, the update carries
          // the table check itself (one dispatch fewer a call of a closure
          // that counts in its cell).
          Label skip;
          const size_t guardAt = bc_.code.size();
          guard(n, dst, skip);
          const Node* rhs = n->a;
          if (rhs->op == NodeOp::Name && rhs->local < 0 && rhs->name.slot < 0 && rhs->name.cap >= 0) {
            // Another captured name (a closure's own parameter of its maker,
            // say): read in place from its cell too.
            const bool fuse = fuseGuard(guardAt, skip);
            const int32_t at =
                emit(VmOp::CapCompound, dst, Bytecode::kCellValueCapturedRight, rhs->name.cap, n->name.cap, n);
            bc_.code[static_cast<size_t>(at)].guarded = fuse;
            place(skip);
            break;
          }
          int32_t old = Bytecode::kCellValue;
          if (!plain(rhs)) {
            old = temp();
            use(skip, emit(VmOp::CapLoad, old, n->name.cap, dst, 0, n), 3, false);
          }
          const int32_t y = operand(rhs);
          const bool fuse = fuseGuard(guardAt, skip);
          bc_.code[static_cast<size_t>(emit(VmOp::CapCompound, dst, old, y, n->name.cap, n))].guarded = fuse;
          place(skip);
          break;
        }
        if (n->targetKind == K::EField && n->b &&
            (n->a->op == NodeOp::Const || (n->a->op == NodeOp::Name && n->a->local >= 0))) {
          // A field of an object, with a constant or a local on the right:
          // the object, then the field's value, then the right side, read in
          // place, as the tree takes them, in one instruction.
          Label skip;
          const size_t guardAt = bc_.code.size();
          guard(n, dst, skip);
          const int32_t o = operand(n->b);
          const int32_t y = operand(n->a);
          const bool fuse = fuseGuard(guardAt, skip);
          bc_.code[static_cast<size_t>(emit(VmOp::FieldCompound, dst, o, y, 0, n))].guarded = fuse;
          foreign();  // the field's getter and setter may run other code
          place(skip);
          break;
        }
        if (!localTarget(n)) return eval(n, dst);
        Label skip;
        guard(n, dst, skip);
        const int32_t s = n->name.slot;
        int32_t old = s;
        if (!plain(n->a) && writes(n->a)) {
          old = temp();
          emit(VmOp::Move, old, s);
        }
        const int32_t y = operand(n->a);
        emit(n->code == Op::AssignAdd ? VmOp::AddTo : VmOp::Compound, s, old, y, 0, n);
        if (dst >= 0 && dst != s) emit(VmOp::Move, dst, s);
        place(skip);
        break;
      }
      case NodeOp::Increment:
        // A captured name counts in its cell: b is ~ the capture index.
        if (n->targetKind == K::EIdent && n->name.slot < 0 && n->name.cap >= 0) {
          emit(VmOp::Incr, dst, ~n->name.cap, n->delta, n->flag ? 1 : 0, n);
          break;
        }
        if (!localTarget(n)) return eval(n, dst);
        emit(VmOp::Incr, dst, n->name.slot, n->delta, n->flag ? 1 : 0, n);
        break;
      case NodeOp::Unop: {
        const int32_t d = dst >= 0 ? dst : temp();
        const int32_t x = operand(n->a);
        emit(n->code == Op::Not ? VmOp::Not : n->code == Op::Neg ? VmOp::Neg : VmOp::BitNot, d, x, 0, 0, n);
        break;
      }
      case NodeOp::If: {
        Label no, end;
        cond(n->a, false, no);
        value(n->b, dst);
        jump(end);
        place(no);
        if (n->c)
          value(n->c, dst);
        else if (dst >= 0)
          emit(VmOp::LoadNull, dst);
        place(end);
        break;
      }
      case NodeOp::Block:
      case NodeOp::Declare:
        stmt(n, dst);
        break;
      case NodeOp::Call: {
        const auto count = static_cast<int32_t>(n->list.size());
        const int32_t base = callBase(dst, count);
        for (int32_t i = 0; i < count; ++i) value(n->list[static_cast<size_t>(i)], base + i);
        // The callee, read after the arguments as the tree reads it: a
        // local's slot is read where it is (it holds the function through
        // the call: nothing the callee runs reaches the caller's slots); any
        // other name (a captured cell, the variables) is read by CallName at
        // the call, which
        // borrows it where it is for a call of the running function itself
        // (its holder holds it through the call) and copies it into
        // R[base + count] otherwise; anything else is computed there.
        const Node* callee = n->a;
        if (callee->op == NodeOp::Name && !hasStop(callee) && callee->local >= 0) {
          emit(VmOp::Call, dst >= 0 ? dst : base, base, count, callee->local, n);
        } else if (callee->op == NodeOp::Name && !hasStop(callee)) {
          // d: the captured cell the name is read from (as Captured reads
          // it), -2 for a name outside every frame slot and cell (the
          // starting locals, then the variables, whose entry is read in
          // place), or -1 for a name read as GetName reads it; n: the name
          // itself, a load nearer than the call's node.
          const bool outside = callee->name.slot < 0;
          const bool captured = outside && callee->name.cap >= 0;
          emit(VmOp::CallName, dst >= 0 ? dst : base, base, count,
               captured ? callee->name.cap : outside ? Bytecode::kTopName : -1, callee);
        } else {
          value(callee, base + count);
          emit(VmOp::Call, dst >= 0 ? dst : base, base, count, base + count, n);
        }
        foreign();
        break;
      }
      case NodeOp::MethodCall: {
        // The arguments, then the object, as the tree runs them.
        const auto count = static_cast<int32_t>(n->list.size());
        const int32_t base = callBase(dst, count);
        for (int32_t i = 0; i < count; ++i) value(n->list[static_cast<size_t>(i)], base + i);
        value(n->a, base + count);
        // d marks a one-argument "push", which the VM appends in place to a
        // script array whose storage has room.
        static const rt::Atom kPush("push");
        const int32_t isPush = count == 1 && n->escaped == kPush ? 1 : 0;
        emit(VmOp::CallMethod, dst >= 0 ? dst : base, base, count, isPush, n);
        foreign();
        break;
      }
      case NodeOp::Field: {
        const int32_t x = operand(n->a);
        emit(VmOp::GetField, dst >= 0 ? dst : temp(), x, 0, 0, n);
        foreign();
        break;
      }
      case NodeOp::Switch:
        switchNode(n, dst, false);
        break;
      case NodeOp::Try:
        tryNode(n, dst, false);
        break;
      case NodeOp::Throw:
        emit(VmOp::Throw, operand(n->a), 0, 0, 0, n);
        break;
      default:
        eval(n, dst);
    }
    top_ = mark;
  }

  // --- conditions ------------------------------------------------------------------------
  // Jumps to `target` when the truth of n is `sense`, else goes on.
  void cond(const Node* n, bool sense, Label& target) {
    deep();
    if (hasStop(n)) {
      use(target, emit(VmOp::TestNode, 0, sense ? 1 : 0, 0, 0, n), 2);
      foreign();
      return;
    }
    const int32_t mark = top_;
    switch (n->op) {
      case NodeOp::Const:
        if (Operators::isTrue(n->value) == sense) jump(target);
        break;
      case NodeOp::Binop:
        if (isCompare(n->code)) {
          Label skip;
          const size_t guardAt = bc_.code.size();
          guardTest(n, sense, target, skip);
          auto [x, y] = operands(n->a, n->b);
          const bool fuse = fuseGuard(guardAt, skip, &target);
          // The instruction names the relation two Ints jump on; anything
          // else compares by n's operator against the sense in d.
          const VmOp rel = jumpCmp(intRelation(n->code, sense));
          const bool k = x >= 0 && intConstant(y);
          const int32_t at = emit(k ? jumpCmpK(rel) : rel, 0, x, k ? intOf(y) : y, sense ? 1 : 0, n);
          bc_.code[static_cast<size_t>(at)].guarded = fuse;
          use(target, at, 0);
          place(skip);
          break;
        }
        use(target, emit(VmOp::JumpIf, 0, operand(n), sense ? 1 : 0), 0);
        break;
      case NodeOp::Logic: {
        Label skip;
        guardTest(n, sense, target, skip);
        const bool isAnd = n->code == Op::BoolAnd;
        if (isAnd != sense) {
          // "a && b" false or "a || b" true: either side decides.
          cond(n->a, sense, target);
          cond(n->b, sense, target);
        } else {
          Label other;
          cond(n->a, !sense, other);
          cond(n->b, sense, target);
          place(other);
        }
        place(skip);
        break;
      }
      case NodeOp::Unop:
        if (n->code == Op::Not) {
          cond(n->a, !sense, target);
          break;
        }
        use(target, emit(VmOp::JumpIf, 0, operand(n), sense ? 1 : 0), 0);
        break;
      default:
        use(target, emit(VmOp::JumpIf, 0, operand(n), sense ? 1 : 0), 0);
    }
    top_ = mark;
  }

  // --- statements ------------------------------------------------------------------------
  void endScope(const ScopeRec& s) {
    switch (s.kind) {
      case ScopeKind::Block: emit(VmOp::EndScope, s.mark, 0, 0, 0, s.node); break;
      case ScopeKind::TryBody: emit(VmOp::TryExit, s.reg, s.mark, 0, 0, s.node); break;
      case ScopeKind::CatchBody: emit(VmOp::EndCatch, s.mark, 0, 0, 0, s.node); break;
    }
  }
  void endScopes(size_t downTo) {
    for (size_t i = scopes_.size(); i > downTo; --i) endScope(scopes_[i - 1]);
  }
  // "switch": the value once, then each case's values in order, compared
  // by the language's equality; the first that matches runs its body.
  void switchNode(const Node* n, int32_t dst, bool asStmt) {
    const int32_t v = temp();
    value(n->a, v);
    std::vector<Label> bodies(n->list.size());
    Label end;
    for (size_t i = 0; i < n->caseValues.size(); ++i)
      for (const Node* x : n->caseValues[i]) {
        const int32_t mark = top_;
        const int32_t y = operand(x);
        use(bodies[i], emit(VmOp::JumpEq, 0, y, v), 0);
        top_ = mark;
      }
    auto body = [&](const Node* b) {
      if (asStmt)
        stmt(b, dst);
      else
        value(b, dst);
    };
    if (n->b)
      body(n->b);
    else if (dst >= 0)
      emit(VmOp::LoadNull, dst);
    jump(end);
    for (size_t i = 0; i < n->list.size(); ++i) {
      place(bodies[i]);
      body(n->list[i]);
      jump(end);
    }
    place(end);
  }

  // "try": the body is a handler range; a failure thrown in it goes to the
  // catch body with the state of the try's start put back.
  void tryNode(const Node* n, int32_t dst, bool asStmt) {
    if (dst >= 0 && dst < code_.nslots) {
      // A slot takes the try's value only once it has one.
      const int32_t t = temp();
      tryNode(n, t, asStmt);
      emit(VmOp::Move, dst, t);
      return;
    }
    const int32_t r = temp();
    const int32_t m = temp();
    emit(VmOp::TryEnter, r, m);
    Handler h;
    h.from = static_cast<int32_t>(bc_.code.size());
    h.reg = r;
    h.mark = m;
    h.n = n;
    Label end;
    scopes_.push_back(ScopeRec{m, n, ScopeKind::TryBody, r});
    if (asStmt)
      stmt(n->a, dst);
    else
      value(n->a, dst);
    scopes_.pop_back();
    h.to = static_cast<int32_t>(bc_.code.size());
    emit(VmOp::TryExit, r, m, 0, 0, n);
    jump(end);
    h.target = static_cast<int32_t>(bc_.code.size());
    bc_.handlers.push_back(h);
    foreign();
    scopes_.push_back(ScopeRec{m, n, ScopeKind::CatchBody, -1});
    if (asStmt)
      stmt(n->b, dst);
    else
      value(n->b, dst);
    scopes_.pop_back();
    emit(VmOp::EndCatch, m, 0, 0, 0, n);
    place(end);
    foreign();
  }
  void breakOut(bool isBreak) {
    if (loops_.empty()) {
      emit(VmOp::BadStop, isBreak ? 0 : 1);
      return;
    }
    const Loop& l = loops_.back();
    endScopes(l.scopes);
    jump(isBreak ? *l.brk : *l.cont);
  }

  // A node run on the tree as a statement.
  void treeStmt(const Node* n, int32_t dst) {
    const int32_t at = emit(VmOp::Stmt, dst, -1, -1, 0, n);
    foreign();
    if (!hasJump(n)) return;
    Label next, brk, cont;
    jump(next);
    place(brk);
    breakOut(true);
    place(cont);
    breakOut(false);
    place(next);
    use(brk, at, 1);
    use(cont, at, 2);
  }

  // A loop run on the tree where its check on the way in finds the
  // operator table replaced. Only a replaced table reaches it, which no pass
  // of an enclosing loop whose way in was checked and whose code runs no
  // other code can make: it does not count as such code for that loop.
  void loopFallback(const Node* n, int32_t dst) {
    const int64_t counted = foreign_;
    treeStmt(n, dst);
    foreign_ = counted;
  }

  // Whether a statement's value may be a stop value held in a name, a
  // field, an element, or given by a game function: the tree's block stops
  // at it as at a break, continue or return written there. (A script
  // function never gives one, and operators make values of their own.)
  static bool mayHoldStop(const Node* n) {
    switch (n->op) {
      case NodeOp::Name:
      case NodeOp::Field:
      case NodeOp::Index:
      case NodeOp::Call:
      case NodeOp::MethodCall:
        return true;
      case NodeOp::Assign:
        return n->a && mayHoldStop(n->a);
      default:
        return false;
    }
  }
  // Register r holds a statement's value: a stop value there breaks,
  // continues or returns as the tree's block would; anything else goes on.
  // The break and continue leave the scopes inside the loop first, in code
  // of their own that the test jumps over.
  // `after`: where anything else goes on (null: right after the test's own code).
  void stopTest(int32_t r, Label* after = nullptr) {
    const int32_t at = emit(VmOp::StopTest, r, -1, -1);
    if (at > 0) {
      // The call just before it whose result this tests: a compiled
      // callee's return skips the test.
      Instr& call = bc_.code[static_cast<size_t>(at - 1)];
      if ((call.op == VmOp::Call || call.op == VmOp::CallName) && call.a == r) call.resultTested = true;
    }
    auto onward = [&] {
      if (after)
        use(*after, at, 3);
      else
        *field(at, 3) = at + 1;
    };
    if (loops_.empty()) {
      onward();
      return;
    }
    const Loop& l = loops_.back();
    if (scopes_.size() == l.scopes) {
      use(*l.brk, at, 1, false);
      use(*l.cont, at, 2, false);
      onward();
      return;
    }
    Label brk, cont, next;
    const bool ok = guardOk_;
    guardOk_ = false;  // the stop's ways may come from anywhere the test is
    place(brk);
    breakOut(true);
    place(cont);
    breakOut(false);
    guardOk_ = ok;
    use(brk, at, 1);
    use(cont, at, 2);
    if (after) {
      use(*after, at, 3);
      return;
    }
    use(next, at, 3);
    place(next);
  }

  // A scope of its own (blocks, loops): the mark of the undo stack when
  // something in it saves slots, and the slots it clears.
  int32_t openScope(bool saving) {
    if (!saving) return -1;
    const int32_t m = temp();
    emit(VmOp::Mark, m);
    return m;
  }
  void closeScope(const Node* n, int32_t m) {
    if (m >= 0 || !n->clears.empty()) emit(VmOp::EndScope, m, 0, 0, 0, n);
  }

  void loopBody(const Node* body, Label& brk, Label& cont) {
    loops_.push_back(Loop{&brk, &cont, scopes_.size()});
    stmt(body, -1);
    loops_.pop_back();
  }

  // Runs n as a statement; its value goes to dst (< 0: dropped).
  void stmt(const Node* n, int32_t dst) {
    deep();
    const int32_t mark = top_;
    switch (n->op) {
      case NodeOp::Block: {
        if (n->list.empty()) {
          if (dst >= 0) emit(VmOp::LoadNull, dst);
          break;
        }
        const bool own = !n->frameScope && (!n->clears.empty() || blockSaves(n));
        int32_t m = -1;
        if (own) {
          m = openScope(blockSaves(n));
          scopes_.push_back(ScopeRec{m, n});
        }
        const int32_t inner = top_;
        for (size_t i = 0; i < n->list.size(); ++i) {
          stmt(n->list[i], i + 1 == n->list.size() ? dst : -1);
          top_ = inner;
        }
        if (own) {
          scopes_.pop_back();
          closeScope(n, m);
        }
        break;
      }
      case NodeOp::If: {
        Label no, end;
        cond(n->a, false, no);
        stmt(n->b, dst);
        if (n->c || dst >= 0) jump(end);
        place(no);
        if (n->c)
          stmt(n->c, dst);
        else if (dst >= 0)
          emit(VmOp::LoadNull, dst);
        place(end);
        break;
      }
      case NodeOp::While:
      case NodeOp::DoWhile: {
        // As for a range loop: a condition and body that run no other code
        // cannot change the operator table, so a check made on the way in
        // holds on every pass, and the loop is made again without the
        // checks a pass would repeat (whether it runs other code is
        // remembered per loop, as there). Where the way in is not checked,
        // one check comes first; a replaced table runs the whole loop on the
        // tree.
        Label top, cont, brk;
        auto loop = [&](bool checked) {
          const int32_t m = openScope(saves(n->b));
          if (checked) {
            guardOk_ = true;
            place(top);
          } else {
            placeBack(top);
          }
          emit(VmOp::Tick);
          if (n->op == NodeOp::While) {
            cond(n->a, false, brk);
            loopBody(n->b, brk, top);
            // The way back takes the pass's step itself and goes on at the
            // condition: one dispatch fewer a pass (continue still comes
            // back through the Tick).
            emit(VmOp::TickJump, top.at + 1);
          } else {
            loopBody(n->b, brk, cont);
            place(cont);
            cond(n->a, true, top);
          }
          place(brk);
          closeScope(n, m);
          if (dst >= 0) emit(VmOp::LoadNull, dst);
        };
        auto checkedLoop = [&] {
          const bool entryOk = guardOk_;
          Label fallback, end;
          if (!entryOk) use(fallback, emit(VmOp::Guard, -1, 0, 0, 0, n), 1, false);
          loop(true);
          if (entryOk) return;
          jump(end);
          place(fallback);
          loopFallback(n, dst);
          place(end);
        };
        if (auto known = pureMemo_.find(n); known != pureMemo_.end()) {
          if (known->second)
            checkedLoop();
          else
            loop(false);
          break;
        }
        const size_t head = bc_.code.size();
        const size_t handlers = bc_.handlers.size();
        const int64_t before = foreign_;
        const bool entryOk = guardOk_;
        loop(false);
        const bool pure = foreign_ == before && bc_.handlers.size() == handlers;
        pureMemo_[n] = pure;
        if (pure) {
          bc_.code.resize(head);
          top = Label();
          cont = Label();
          brk = Label();
          guardOk_ = entryOk;
          checkedLoop();
        }
        break;
      }
      case NodeOp::For: {
        if (n->a->op != NodeOp::Interval || code_.cell[static_cast<size_t>(n->name.slot)]) {
          // Over values: an instruction pair walks them in four registers.
          Label brk;
          const int32_t m = openScope(n->shadow || saves(n->b));
          const int32_t it = temp();
          for (int k = 0; k < 3; ++k) temp();
          {
            const int32_t inner = top_;
            const int32_t x = operand(n->a);
            if (n->shadow) emit(VmOp::Save, n->name.slot);
            emit(VmOp::IterPrep, it, x, 0, 0, n);
            foreign();
            top_ = inner;
          }
          // The step at the bottom: a pass ends by binding the next value
          // and jumping back, one instruction.
          Label body, step;
          jump(step);
          placeBack(body);
          loopBody(n->b, brk, step);
          place(step);
          use(body, emit(VmOp::IterNext, it, 0, 0, 0, n), 3);
          foreign();  // an iterator's hasNext and next may run other code
          place(brk);
          closeScope(n, m);
          if (dst >= 0) emit(VmOp::LoadNull, dst);
          break;
        }
        // The range is counted in two registers; the table check falls back
        // to the tree's loop, which asks the table for "...".
        Label fallback, end, body, cont, brk;
        use(fallback, emit(VmOp::Guard, -1, 0, 0, 0, n), 1, false);
        guardOk_ = true;
        const int32_t m = openScope(n->shadow || saves(n->b));
        const int32_t s = n->name.slot;
        const int32_t cnt = temp();
        temp();
        {
          const int32_t inner = top_;
          const int32_t lo = operand(n->a->a);
          const int32_t hi = operand(n->a->b);
          if (n->shadow) emit(VmOp::Save, s);
          use(brk, emit(VmOp::ForPrep, cnt, lo, hi, 0, n), 3);
          top_ = inner;
        }
        // A body that runs no other code cannot change the operator table:
        // checked on the way in, it stays checked on every pass, so the
        // body is made again without the checks a pass would repeat.
        // (Whether it does is remembered per loop, so a loop nested in such
        // a body is not made twice again when the body is made again.)
        const bool entryOk = guardOk_;
        auto known = pureMemo_.find(n);
        if (entryOk && known != pureMemo_.end() && known->second) {
          guardOk_ = true;
          place(body);
          loopBody(n->b, brk, cont);
          place(cont);
        } else {
          const size_t head = bc_.code.size();
          const int64_t before = foreign_;
          const auto brkFix = brk.fix;
          const bool brkOk = brk.ok;
          placeBack(body);
          loopBody(n->b, brk, cont);
          place(cont);
          const bool pure = foreign_ == before;
          pureMemo_[n] = pure;
          if (entryOk && pure) {
            bc_.code.resize(head);
            brk.fix = brkFix;
            brk.ok = brkOk;
            body = Label();
            cont = Label();
            guardOk_ = true;
            place(body);
            loopBody(n->b, brk, cont);
            place(cont);
          }
        }
        use(body, emit(VmOp::ForLoop, cnt, s, 0, 0, n), 3);
        place(brk);
        closeScope(n, m);
        if (dst >= 0) emit(VmOp::LoadNull, dst);
        jump(end);
        place(fallback);
        loopFallback(n, dst);
        place(end);
        break;
      }
      case NodeOp::Break:
      case NodeOp::Continue:
        breakOut(n->op == NodeOp::Break);
        break;
      case NodeOp::Return:
        // A return whose value may be a stop value ("return return x",
        // "return break") is the tree's: the Stmt turns what it yields into
        // the return, jump or failure the tree makes.
        if (n->a && hasStop(n->a)) {
          treeStmt(n, dst);
          break;
        }
        // The frame's end leaves the try bodies the return is in (their
        // inTry) and puts back what they saved.
        if (n->a && n->a->op == NodeOp::Name && n->a->local < 0 && n->a->name.slot < 0 && n->a->name.cap >= 0) {
          // A captured name's value, read as Captured reads it, by the
          // return itself.
          emit(VmOp::ReturnCap, temp(), 0, 0, n->a->name.cap, n->a);
          break;
        }
        emit(VmOp::Return, n->a ? operand(n->a) : Bytecode::kNone);
        break;
      case NodeOp::Switch: {
        // A stop in the value or a case value is the tree's to handle.
        bool stopOutside = hasStop(n->a);
        for (const auto& vs : n->caseValues)
          for (const Node* x : vs) stopOutside = stopOutside || (x && hasStop(x));
        if (stopOutside)
          treeStmt(n, dst);
        else
          switchNode(n, dst, true);
        break;
      }
      case NodeOp::Try:
        tryNode(n, dst, true);
        break;
      case NodeOp::Declare: {
        const int32_t s = n->name.slot;
        const int32_t v = n->a ? operand(n->a) : constant(rt::Dynamic());
        if (n->shadow) emit(VmOp::Save, s);
        // c: the value is in a temporary of its own, which nothing reads
        // after, so it is moved into the slot (a copy would leave the
        // temporary holding a second count until it is overwritten, and
        // the object's drop to one then makes it a cycle candidate).
        emit(VmOp::Declare, s, v, v >= code_.nslots ? 1 : 0);
        if (dst >= 0) emit(VmOp::LoadNull, dst);
        break;
      }
      default:
        if (hasStop(n)) {
          treeStmt(n, dst);
        } else if (mayHoldStop(n) && n->op == NodeOp::Assign && dst < 0 && localTarget(n)) {
          // "x = f()" as a statement: the value is tested where the
          // assignment leaves it, in the slot, with no copy. A replaced
          // operator table runs the assignment on the tree into a
          // temporary of its own, tested by a second test.
          Label skip, after;
          const int32_t t = guardOk_ ? -1 : temp();
          const size_t guardAt = bc_.code.size();
          guard(n, t, skip);
          const int32_t s = n->name.slot;
          value(n->a, s);
          if (t < 0) {
            stopTest(s);
            break;
          }
          // A call that is the only instruction of the value (no arguments,
          // a local callee) carries the check itself; the Guard moves past
          // the slot's test, where only a failed check goes.
          Instr out;
          const bool fuse = bc_.code.size() == guardAt + 2 && bc_.code[guardAt].op == VmOp::Guard &&
                            bc_.code[guardAt + 1].op == VmOp::Call;
          if (fuse) {
            out = bc_.code[guardAt];
            const auto g = static_cast<int32_t>(guardAt);
            std::erase_if(skip.fix, [g](const std::pair<int32_t, int>& u) { return u.first == g; });
            bc_.code.erase(bc_.code.begin() + static_cast<std::ptrdiff_t>(guardAt));
            bc_.code[guardAt].guarded = true;
          }
          stopTest(s, &after);
          if (fuse) {
            bc_.code[guardAt].e = static_cast<int32_t>(bc_.code.size());
            bc_.code.push_back(out);
            use(skip, static_cast<int32_t>(bc_.code.size() - 1), 1, false);
          }
          place(skip);
          stopTest(t);
          place(after);
        } else if (mayHoldStop(n)) {
          int32_t r = dst;
          if (n->op == NodeOp::Name && n->local >= 0 && dst < 0) {
            r = n->local;  // read where it is
          } else {
            if (r < 0) r = temp();
            value(n, r);
          }
          stopTest(r);
        } else {
          value(n, dst);
        }
    }
    top_ = mark;
  }
};

}  // namespace

bool Compiler::compile(const Code& code, Bytecode& out) {
  try {
    Builder(code, out).body();
  } catch (const TooDeep&) {
    out = Bytecode();
    return false;
  }
  return true;
}

}  // namespace ember
