#pragma once
// The resolved form of one function body, or of the top level of a script:
// its frame layout (one slot per name declared in it), which slots hold
// cells (those a closure captures), where the arguments go, and the names it
// captures from where it is defined. Owned by its Program.

#include <cstdint>
#include <vector>

#include "runtime/Atom.hpp"

namespace ember {

class Expr;
struct Node;
struct Bytecode;

struct Code {
  int32_t nslots = 0;
  std::vector<rt::Atom> slotNames;
  std::vector<uint8_t> cell;       // per slot: holds a Cell (some closure captures the name)
  std::vector<uint8_t> isArg;      // per slot: an argument's name
  std::vector<int32_t> argSlots;   // per argument record, its slot
  std::vector<rt::Atom> captures;  // captured names, by capture index
  const Node* body = nullptr;
  bool top = false;                // the top level of a script (run at depth 0)
  const Expr* decl = nullptr;      // the EFunction node; null at top level
  const Bytecode* bytecode = nullptr;  // the compiled body (ember::Compiler); null: tree only
};

}  // namespace ember
