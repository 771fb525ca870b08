#pragma once
// The compile step after the resolve step: turns the resolved tree of one
// function body (ember::Code) into its register bytecode (ember::Bytecode),
// run by ember::Vm.
//
// The frame's slots are the first registers; temporaries follow. Constants,
// locals that certainly hold their value, arithmetic, comparisons, "&&",
// "||", "!", assignments, "+=" and the like, "++"/"--" on such locals and
// on captured names ("+=" and the like also on a field, with a constant or
// a local on the right), blocks, "if", "while", "do", "for" over a written range, "break",
// "continue", "return", "var" and calls get instructions of their own; a
// loop is a straight run with a backward jump and a condition is a
// conditional jump. Every other node (and every node whose value may be a
// stop value where a value is wanted) runs on the tree in the same frame,
// with the same results: the instruction that runs it turns a stop value it
// yields into the jump or the return the tree would make.
//
// An operator checks, where the tree checks it, that the operator table is
// still the built-in one (`Guard`); where it is not, the whole operator
// node runs on the tree, which asks the table. The check is left out where
// nothing could have changed the table since the last one.

#include "ember/Bytecode.hpp"

namespace ember {

struct Code;

class Compiler {
 public:
  // Compiles `code` (whose nodes are bound) into `out`; false when the body
  // is too deeply nested to compile here (then it runs on the tree).
  static bool compile(const Code& code, Bytecode& out);
};

}  // namespace ember
