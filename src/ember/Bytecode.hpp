#pragma once
// The register bytecode of one function body (or of a script's top level),
// made from its resolved tree by ember::Compiler and run by ember::Vm.
//
// Registers are the frame's slots (Code::nslots, the names) followed by the
// temporaries the compiler needs (up to `nregs`). An operand is a register
// index when >= 0 and the constant `consts[~x]` when < 0. Jumps name an
// instruction index. Where the compiler has no instruction of its own for
// a node, the node runs on the tree (`Eval`, `Stmt`, `TestNode`) in the
// same frame, so every function body has bytecode.
//
// The instruction set is listed in src/ember/README.md ("Script bytecode").

#include <cstdint>
#include <vector>

#include "ember/Divisor.hpp"
#include "runtime/Dynamic.hpp"

namespace ember {

struct Node;
enum class Op : uint8_t;  // ember/Expr.hpp

enum class VmOp : uint8_t {
  Move,      // R[a] = V(b)
  LoadNull,  // R[a] = null
  LoadBool,  // R[a] = b != 0
  Eval,      // R[a] = tree value of n (a < 0: dropped)
  Captured,  // R[a] = the value in the running closure's captured cell b; no cell: the tree value of n
  Stmt,      // the tree value of n as a statement: a stop value jumps to b (break) or c (continue), a return returns
  TestNode,  // jump to c when the tree's truth test of n equals b
  Guard,     // operators are not the built-in table: R[a] = tree value of n, jump to b
  GuardTest, // the same in a condition: the tree's test of n equals b -> jump c, else jump d
  Add,       // R[a] = V(b) + V(c)   (the arithmetic and comparison ops: n holds the operator node)
  Sub,
  Mul,
  Div,
  Mod,
  Binary,    // R[a] = V(b) <n->code> V(c) (bitwise and shifts)
  GetIndex,  // R[a] = element V(c) of V(b)
  SetIndex,  // element V(b) of V(a) = V(c)
  Compare,   // R[a] = V(b) <n->code> V(c) as a Bool
  JumpLt,    // two Ints: jump to a when V(b) < V(c); else when n's comparison of them == d (JumpLe ... JumpCmpNe below: the other relations)
  Jump,      // jump to a
  JumpIf,    // jump to a when the truth of V(b) == c
  Not,       // R[a] = !truth(V(b))
  Neg,       // R[a] = -V(b) as a number
  BitNot,    // R[a] = ~V(b)
  Declare,   // slot a = V(b), declared (a new cell where the slot is captured); c: b is a temporary, moved
  Save,      // save slot a on the undo stack (a repeated declaration)
  Mark,      // R[a] = the undo stack's height
  EndScope,  // roll the undo stack back to R[a] (a < 0: none) and clear the slots of n's scope
  Tick,      // one step of the run budget (a loop pass)
  ForPrep,   // R[a] = int(V(b)), R[a+1] = int(V(c)); when R[a] >= R[a+1] jump to d, else tick and slot n = R[a]
  ForLoop,   // ++R[a]; when R[a] < R[a+1]: tick, slot b (n's, declared since ForPrep) = R[a], jump to d
  Incr,      // slot b (b < 0: captured cell ~b) += c (a number or text rule of "++"/"--"); R[a] = new value when d, else old (a < 0: dropped)
  Compound,  // slot a = V(b) <n->code>= V(c), R[a] is the result
  Call,      // R[a] = call of R[d] (R[b+c] or the callee's own slot) with the c values R[b..b+c-1]; guarded: the table not the built-in one, jump to e
  Return,    // return V(a) (a == kNone: null); a call frame's end looks at its first b registers and undeclares c names
  BadStop,   // fail "Invalid break" (a == 0) or "Invalid continue"
  GetField,  // R[a] = field n->escaped of V(b) (the node's member cache)
  CallMethod,  // R[a] = method n->escaped of R[b+c] called with R[b..b+c-1] (d: 1 for a one-argument "push")
  JumpEq,    // jump to a when V(b) equals V(c) (a switch case)
  TryEnter,  // R[a] = Interp.inTry, R[b] = the undo stack's height; inTry = true (a handler range begins)
  TryExit,   // inTry = R[a]; roll the undo stack back to R[b] and clear the slots of n's try body
  EndCatch,  // roll the undo stack back to R[a] and clear the slots of n's catch body
  Throw,     // throw V(a) (charging the steps of a throw)
  IterPrep,  // R[a..a+3] = what a for loop over the values of V(b) walks (an array, a map's values, a range, an iterator)
  IterNext,  // the next value, bound to n's name (tick first), then jump to d (the body); none left: go on
  GetName,   // R[a] = the value of name n where it lives now (outside the frame's own slots)
  JumpLe,    // two Ints: jump to a when V(b) <= V(c); else as JumpLt
  JumpGt,    // two Ints: jump to a when V(b) > V(c); else as JumpLt
  JumpGe,    // two Ints: jump to a when V(b) >= V(c); else as JumpLt
  JumpCmpEq, // two Ints: jump to a when V(b) == V(c); else as JumpLt
  JumpCmpNe, // two Ints: jump to a when V(b) != V(c); else as JumpLt
  AddTo,     // slot a = V(b) + V(c) by the "+=" rule (Compound for n's "+=")
  CallName,  // R[a] = call of the value of name n (captured cell d as Captured reads it; d < 0: as GetName) with R[b..b+c-1]; R[b+c] may hold it
  AddMod,    // R[a] = (V(b) + V(c)) % K[~d] ("%" node n whose left side is a "+"), the sum never stored
  // JumpLt ... JumpCmpNe, Add and Sub whose b is a register and whose
  // right operand is the Int c itself (no constant table entry): the same
  // results, with the operands' kinds known but R[b]'s.
  JumpLtK,
  JumpLeK,
  JumpGtK,
  JumpGeK,
  JumpCmpEqK,
  JumpCmpNeK,
  AddK,
  SubK,
  StopTest,  // R[a] a stop value (held in a name, say): break jumps to b, continue to c (< 0: fail), return returns; else jump to d
  TickJump,  // one step of the run budget, then jump to a (a while loop's way back, past its Tick)
  CapLoad,   // R[a] = the value in captured cell b; no cell: R[c] = tree value of n (c < 0: dropped), jump to d
  CapCompound,  // captured cell d = V(b) (b == kCellValue: the cell's value; kCellValueCapturedRight: also c is a captured cell) <n->code>= V(c), R[a] = the result (a < 0: dropped); no cell: as the tree runs n
  ReturnCap, // R[a] = the value in captured cell d (no cell: as Captured reads name n), then Return a b c
  FieldCompound,  // field n->escaped of V(b) = that field <n->code>= V(c), R[a] = the result (a < 0: dropped)
};

// A try body's handler range: a failure (other than an exhausted budget)
// thrown by an instruction in [from, to) goes to `target` with the state
// of TryEnter put back (inTry from R[reg], the undo stack to R[mark], the
// try body's slots cleared) and the thrown value bound to n's catch name.
struct Handler {
  int32_t from = 0, to = 0, target = 0;
  int32_t reg = 0, mark = 0;
  const Node* n = nullptr;
};

struct Instr {
  VmOp op;
  // An arithmetic, Compare or JumpLt ... JumpCmpNe instruction that checks
  // the operator table first, as a Guard (GuardTest) right before it whose
  // skip target is the next instruction would: when the table is not the
  // built-in one, n runs on the tree (its value into R[a], or its test
  // deciding the jump) and the run goes on after it. One dispatch fewer
  // for an operator whose operands need no code of their own.
  bool guarded = false;
  // n's operator (n->code), kept beside the operands (in the instruction's
  // padding): the cases that pick their rule by it read it without a load
  // through n.
  Op code{};
  // A Call or CallName whose next instruction is the StopTest of its
  // result register ("x = f()" as a statement): a compiled callee's value
  // is never a stop value (its Return resolves them), so its return goes
  // on at that test's way onward (its d) without running it.
  bool resultTested = false;
  int32_t a = 0, b = 0, c = 0, d = 0;
  // A guarded Call (one that carries the check of the assignment it is the
  // value of): where the table is not the built-in one, the run goes on at
  // instruction e instead, that assignment's Guard, out of the line (in the
  // padding before n). An AddMod or Mod whose divisor is a constant Int in
  // [1, 2^31): 1 + its index in Bytecode::divisors (0: none).
  int32_t e = 0;
  const Node* n = nullptr;
};
static_assert(sizeof(Instr) == 32, "the operator code and the call's flag live in the padding");

struct Bytecode {
  static constexpr int32_t kNone = INT32_MIN;
  // CapCompound's b: the old value is the cell's own, read in place; with
  // kCellValueCapturedRight the right side too is read in place, from the
  // captured cell c.
  static constexpr int32_t kCellValue = INT32_MIN + 1;
  static constexpr int32_t kCellValueCapturedRight = INT32_MIN + 2;
  // CallName's d for a callee outside every slot and cell of the frame.
  static constexpr int32_t kTopName = -2;
  std::vector<Instr> code;
  std::vector<rt::Dynamic> consts;
  std::vector<Handler> handlers;  // innermost first
  std::vector<Divisor> divisors;  // Instr::e of AddMod and Mod
  int32_t nregs = 0;  // slots and temporaries
  // The argument count when argument i goes into slot i, which holds no
  // cell (a call moves the arguments straight in); else -1.
  int32_t plainArgs = -1;
};

}  // namespace ember
