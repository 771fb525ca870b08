#pragma once
// Runs the bytecode of a function body (ember::Bytecode) in its frame: one
// dispatch loop, threaded with computed gotos where the compiler has them
// (GCC, Clang) and a switch elsewhere. Numbers on registers are computed in
// place; the general operator rules (Exec, Operators) run only when a kind
// test fails. Nodes without instructions of their own run on the tree in
// the same frame.
//
// The frame is the resolved tree's (ember::Frame) with the temporaries after
// the slots, so the reflective surface (currentLocals, the nodes run on the
// tree) sees the same locals. Results, failures, budget charges and stop
// rules are those of the tree (ember::Exec).

#include <cstddef>
#include <cstdint>

#include "ember/Bytecode.hpp"
#include "ember/Frame.hpp"
#include "runtime/Dynamic.hpp"

namespace ember {

class Interp;
class ScriptFunction;
class VmStack;

class Vm {
 public:
  // Runs `bc` in `f` (whose slots hold bc.nregs registers) and yields the
  // function's value; "Invalid break" / "Invalid continue" for a stop
  // outside any loop, as Exec::runCode.
  static rt::Dynamic run(const Bytecode& bc, Frame& f);

 private:
  // Where a run is: the running code, frame and instruction.
  // (Set by whoever makes one: popCall writes bc and f, handle all three.)
  struct Pos {
    const Bytecode* bc;
    Frame* f;
    const Instr* ip;
  };
  static bool ownCalls(const Interp* in, size_t baseCalls) noexcept;
  static size_t undoBytes(const Interp* in) noexcept;
  template <bool Known>
  static const Instr* popCall(Interp* in, Pos& p, int32_t scan, int32_t nslots) noexcept;
  static Frame* enterScript(Interp* in, VmStack& st, ScriptFunction* sf, const Bytecode& nb,
                            const Bytecode* callerBc, const Instr* ip, rt::Dynamic* callerR);
  static void unwindAll(Interp* in, size_t baseCalls, bool entryTry) noexcept;
  static bool handle(Interp* in, Pos& p, size_t baseCalls, bool entryTry, const rt::Dynamic& err, bool isThrow);
};

}  // namespace ember
