#pragma once
// One activation of resolved code (ember::Code): the top level of an
// `execute` run or one script function call. Frames live on the native
// stack of the call that runs them and are linked innermost first through
// `prev`, so the interpreter can show the running locals by name on demand.

#include <cstdint>

#include "runtime/Dynamic.hpp"

namespace ember {

class Interp;
class Cell;
class Scope;
struct Code;
class Program;

struct Frame {
  Interp* in = nullptr;
  rt::Dynamic* slots = nullptr;  // Code::nslots values (a Cell where Code::cell says so)
  int32_t nregs = 0;             // the slots and the bytecode's temporaries after them (0: the slots only)
  uint8_t* active = nullptr;     // per slot: the name is declared now
  const rt::Ref<Cell>* caps = nullptr;  // the running closure's captured cells (entries may be null)
  const Code* code = nullptr;
  const Program* program = nullptr;  // the Program the code belongs to
  Scope* base = nullptr;         // top level: the run's starting locals
  Frame* prev = nullptr;
  bool returned = false;         // a "return" in tail position handed its value over
};

}  // namespace ember
