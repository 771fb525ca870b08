#pragma once
// A function written in a script: a function value like any other, which
// game code may keep and call later with an argument list. It holds what was
// fixed when the "function" expression ran: the declaration node (name,
// argument records, required count, body), the interpreter that built it,
// the captured locals and the variable map current at the definition.
//
// Two forms, one per way of evaluating (see Interp):
// - made by resolved code (`Interp.execute`): the function's resolved code
//   (in its Program) and the cells of exactly the names it uses that were
//   locals where it was made (a name that was none is a variable for it);
//   `captured()` shows them as a scope;
// - made by the reflective evaluation (`Interp.expr`): a new map sharing
//   every cell of the defining scope (so the function and that scope see
//   each other's assignments).
//
// A call runs on the building interpreter with the captured variable map.
// Too few arguments throw "Invalid number of parameters. Got <n>, required
// <m>" (+ " for function '<name>'" for a named function); extra ones are
// dropped; optional ones that were not given are null.
//
// Its memory (the object, the captured cells' list or the copied scope) is
// charged to the run budget where it is made (rt::RunBudget::noteMemory) and
// given back when it is freed.
//
// A named function defined inside another one that calls itself by name
// captures the cell that holds itself, so it lives until that cycle is
// broken (destroy(), or the cycle collector through __clearRefs).

#include <span>
#include <vector>

#include "ember/Cell.hpp"
#include "ember/Expr.hpp"
#include "ember/Scope.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class Interp;
class Program;
struct Code;
struct Bytecode;

class ScriptFunction : public rt::Function {
 public:
  // Reflective form.
  ScriptFunction(rt::Ref<Interp> interp, rt::Ref<Expr> decl, rt::Ref<Scope> captured,
                 rt::Ref<rt::DynStringMap> variables);
  // Resolved form: `cells` by capture index of `code` (null where the name
  // was no local). The function takes its own count on each of them and on
  // the interpreter, declaration, program and variables (each is counted
  // once, straight into the member: a closure made in a loop costs no
  // temporary references).
  ScriptFunction(Interp* interp, const Expr* decl, const Program* program, const Code* code,
                 std::span<Cell* const> cells, const rt::Ref<rt::DynStringMap>& variables);
  ~ScriptFunction() override;

  rt::Dynamic call(rt::Args args) override;

  // The function's name, null when anonymous.
  const rt::String& name() const noexcept { return decl_->text; }
  const Expr& declaration() const noexcept { return *decl_; }
  // The captured locals by name (for the resolved form, made on first use).
  const rt::Ref<Scope>& captured() const;
  const rt::Ref<rt::DynStringMap>& variables() const noexcept { return variables_; }
  const rt::Ref<Interp>& interp() const noexcept { return interp_; }
  // The resolved code, or null for the reflective form.
  const Code* code() const noexcept { return code_; }

  // Drops the captured locals and variables (breaking the cycle of a
  // function that captured itself); later calls see no captured names and
  // fail on the first name they read from the variable map.
  void destroy();

  // The interpreter, the captured cells and scope, and the variable map
  // (the declaration and resolved code are immutable and hold no script
  // values). __clearRefs drops them as destroy() does, and the interpreter:
  // a later call fails with "Null Object Reference".
  bool __holdsRefs() const override { return true; }
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;

  // Storage from a per-thread free list, as cells have: a closure made on
  // each pass of a loop costs no heap traffic.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;

 private:
  friend class Interp;
  friend class Vm;
  rt::Ref<Interp> interp_;
  rt::Ref<Expr> decl_;
  mutable rt::Ref<Scope> captured_;
  rt::Ref<rt::DynStringMap> variables_;
  rt::Ref<Program> program_;
  const Code* code_ = nullptr;
  // The captured cells by capture index: up to kInlineCells inside the
  // object itself (a closure made on each pass of a loop then costs one heap
  // block), more in a block of their own.
  static constexpr size_t kInlineCells = 3;
  rt::Ref<Cell> inlineCells_[kInlineCells];
  std::vector<rt::Ref<Cell>> moreCells_;
  rt::Ref<Cell>* cells_ = inlineCells_;
  size_t cellCount_ = 0;
  std::span<rt::Ref<Cell>> cells() noexcept { return {cells_, cellCount_}; }
  std::span<const rt::Ref<Cell>> cells() const noexcept { return {cells_, cellCount_}; }
  // The argument count a call must give to run in the bytecode's dispatch
  // loop (compiled code, every declared argument given); -1: never. Such a
  // call runs vmCode_ (code_'s bytecode, read once here).
  int32_t vmArity_ = -1;
  const Bytecode* vmCode_ = nullptr;
  int64_t charged_ = 0;  // the memory noted to a run budget when made
  void charge() noexcept;
};

}  // namespace ember
