#pragma once
// The interpreter of the script language: runs a parsed tree (ember::Expr)
// and yields its value. Sandboxed by construction: a script reaches only the
// names of `variables` and `locals` and the values reachable from them; it
// never looks a class up by name ("new" only creates from class values found
// among its names), and every field name it reads or writes passes through
// SafeReflect::escape.
//
// State (all reachable by name, class "ember.Interp"):
// - variables: the names a script sees when no local of that name exists;
//   made by the constructor (with null, true, false and trace) or supplied
//   by the caller and then shared with it;
// - locals: the running scope, names to cells (ember::Scope);
// - binops: operator text to operator function (ember::OpTable from initOps);
// - depth: 0 at top level, raised by 1 during each script function call;
// - inTry: true while the body of a script "try" runs;
// - declared: the undo stack of local declarations, as {n, old} records;
// - returnValue: the value of the last "return" until it is taken.
// Statics SBreak, SContinue, SReturn: the stop values ({__STOP: "break"}
// ...), compared by identity; break, continue and return travel as these
// values, not as exceptions.
//
// Failures are thrown values: ember.Error values for the interpreter's own
// checks, plain strings for the fixed messages ("Invalid break", "=> expected",
// "Invalid number of parameters. Got ..."), "Null Object Reference", or
// whatever a script or a called game function throws.
//
// Bounds (ember::Limits): a script function call more than Limits::callDepth
// calls deep, or one that would leave too little native stack, throws the
// string "Stack overflow". That failure unwinds through script function calls
// (it is not logged and swallowed by each one) up to a script "try" or to the
// caller of `execute`, which reports it like any other script error.
//
// `execute` is re-entrant: a script may call game code that runs another
// script on the same interpreter; the inner run starts with its own locals
// and depth 0 and puts the outer run's state back exactly.
//
// Two ways of evaluating, with the same results: `execute` runs the tree's
// resolved form (ember::Program, made once per tree by ember::Resolver:
// names bound to frame slots and captured cells, see there), and `expr`
// evaluates one node reflectively over `locals` and `declared` as they are.
// While resolved code runs, its locals live in frames, not in `locals`:
// `currentLocals()` (and the reflected fields "locals" and "declared") show
// the running function's locals as a scope of cells, made on demand (cells
// the script shares with closures are the same cells; other values are
// copies). A supplied starting scope is still used itself: its cells are
// read and written in place, and names declared by the script never enter
// it.
//
// Main thread only; one instance must not be used from two threads.

#include <cstdint>
#include <memory>
#include <vector>

#include "ember/Cell.hpp"
#include "ember/Expr.hpp"
#include "ember/Frame.hpp"
#include "ember/OpTable.hpp"
#include "ember/Scope.hpp"
#include "ember/VmStack.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class ScriptFunction;
class Program;
struct Code;

class Interp : public rt::Object {
 public:
  // Variables: `vars` when given (shared with the caller), else a new map
  // holding "null", "true", "false" and "trace".
  explicit Interp(rt::Ref<rt::DynStringMap> vars = nullptr);
  ~Interp() override;

  // --- state, in declaration order -------------------------------------------
  rt::Ref<rt::DynStringMap> variables;
  rt::Ref<Scope> locals;
  rt::Ref<rt::DynStringMap> binops;
  int32_t depth = 0;
  bool inTry = false;
  // (declared: see declaredRecords)
  rt::Dynamic returnValue;

  static rt::Dynamic SBreak;
  static rt::Dynamic SContinue;
  static rt::Dynamic SReturn;

  // Steps left before a run is cut off with rt::LimitExceeded ("Step budget
  // exhausted"); negative (the default) for none of its own. One step is a
  // loop pass or a script function call; string results cost a step and one
  // more per 64 bytes, a throw 64 steps, array writes past the end a step per
  // 16 new slots, a failure logged by a script function 2000 steps (see
  // ember::Limits), and built-in operations their
  // share (see rt::RunBudget, which every run with a budget charges: this
  // field installs one for the run and gets back what is left). The game
  // runs scripts through ember::ScriptRunner, which installs its own. A
  // cut-off run cannot be caught by a script "try"; it unwinds to the caller
  // of `execute` with the interpreter's state put back. Only `execute` reads
  // the field: a host that evaluates nodes itself (`expr`, `exprReturn`)
  // installs an rt::RunBudget around them.
  int64_t stepBudget = -1;

  // Resolved code runs as bytecode (ember::Vm) when true, on the resolved
  // tree (ember::Exec) when false; both give the same results. Tests, the benchmark and the differential fuzzer
  // run both.
  bool useBytecode = true;

  // --- running --------------------------------------------------------------
  // Runs a tree with `scope` (or a new empty map) as the starting locals and
  // yields its value; the state is put back whether it returns or throws.
  rt::Dynamic execute(const rt::Ref<Expr>& tree, const rt::Ref<Scope>& scope = nullptr);
  // Evaluates a function body or a whole script, turning the stop values
  // into the returned value or the failures "Invalid break"/"Invalid continue".
  rt::Dynamic exprReturn(const Expr* e);
  // Evaluates one node (the value may be a stop value).
  rt::Dynamic expr(const Expr* e);

  // The value of a name: the local's cell, else `variables` (an absent name
  // throws EUnknownVariable; a name holding null gives null).
  rt::Dynamic resolve(rt::Atom id);
  // Undoes local declarations until `declared` holds `old` records.
  void restore(int32_t old);
  int32_t declaredLength() const noexcept { return static_cast<int32_t>(declared_.size()); }
  // A snapshot of the declaration records, each {n: name, old: cell or null};
  // while resolved code runs, its declarations in force follow (their "old"
  // is null).
  rt::Ref<rt::DynArray> declaredRecords() const;
  // The running scope as a map of cells: `locals`, or while resolved code
  // runs, the locals of the running function (see the top of this file).
  rt::Ref<Scope> currentLocals();
  void setLocals(rt::Ref<Scope> s) { locals = std::move(s); }
  // A new map with the same names and the same cells.
  static rt::Ref<Scope> duplicate(const rt::Ref<Scope>& h);
  // {fileName: "ember", lineNumber: 0}: the position the predefined trace uses.
  static rt::Ref<rt::Anon> posInfos();

  // --- operators --------------------------------------------------------------
  // Fills `binops` with a new table of the language's operators.
  void initOps();
  // "=": the right side first, then the target (a name, field or element).
  rt::Dynamic assign(const Expr* e1, const Expr* e2);
  // Registers under `op` an operator function running evalAssignOp with the
  // value function `fop` (two values to the new value).
  void assignOp(const rt::String& op, const rt::Dynamic& fop);
  // Compound assignment; yields the stored value.
  rt::Dynamic evalAssignOp(const rt::String& op, const rt::Dynamic& fop, const Expr* e1, const Expr* e2);
  // "++"/"--" (delta +1 or -1) on a name, field or element.
  rt::Dynamic increment(const Expr* e, bool prefix, int32_t delta);
  // The binary operator `code` applied to two unevaluated operands, whatever
  // `binops` holds (operator functions of the table land here).
  rt::Dynamic binop(Op code, const Expr* e1, const Expr* e2);

  // --- control flow ------------------------------------------------------------
  rt::Dynamic whileLoop(const Expr* cond, const Expr* body);
  rt::Dynamic doWhileLoop(const Expr* cond, const Expr* body);
  rt::Dynamic forLoop(rt::Atom name, const Expr* it, const Expr* body);
  // An iterator (fields hasNext and next) for a value, or the failures of
  // iterating it.
  rt::Dynamic makeIterator(const rt::Dynamic& v);

  // --- objects and calls -------------------------------------------------------
  // Field f of o through SafeReflect::escape(f); EInvalidAccess(f) for null.
  rt::Dynamic get(const rt::Dynamic& o, rt::Atom f);
  rt::Dynamic set(const rt::Dynamic& o, rt::Atom f, const rt::Dynamic& v);
  // Method f of o; a missing method writes the trace line
  // "<class name or null> has no function: <f>" and gives null.
  rt::Dynamic fcall(const rt::Dynamic& o, rt::Atom f, rt::Args args);
  // Calls a function value; null gives null without a call.
  rt::Dynamic call(const rt::Dynamic& o, const rt::Dynamic& f, rt::Args args);
  // An instance of the class value named `cl` among the names, or null.
  rt::Dynamic cnew(rt::Atom cl, rt::Args args);

  // --- cycle collection ----------------------------------------------------------
  // Reports the maps, the operator table, returnValue, the spare scopes and
  // cells, the declaration records, and, while a run is on, its frames and
  // saved slots. __clearRefs drops all but the running frames (an
  // interpreter that runs is reachable); calls afterwards fail with
  // "Null Object Reference" until `variables` and `binops` are set again.
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;

  // --- used by the resolved code (ember::Exec) -------------------------------------
  // Whether binops is the table initOps made last, unchanged since.
  bool builtinOps() const noexcept {
    return table_ && binops.get() == table_.get() && table_->version() == tableVersion_;
  }
  // The same answer in one compare (see opsFast_), for the bytecode's
  // dispatch loop, which asks it at most operators. The tree's node
  // functions keep the form above: with this one the compiler inlines
  // differently across Exec.cpp, and the tree runs slower.
  bool builtinOpsFast() const noexcept { return static_cast<const void*>(binops.get()) == opsFast_; }
  // One step: a loop pass or a script function call.
  void tick() { rt::RunBudget::chargeSteps(1); }
  void chargeText(const rt::Dynamic& v);
  // Writes v into the element i of t (a map entry or an array element; an
  // array grows, charging the run); anything else fails "Invalid array access".
  void storeElement(const rt::Dynamic& t, const rt::Dynamic& i, const rt::Dynamic& v);
  [[noreturn]] void overflow();
  rt::Dynamic callScript(ScriptFunction& f, rt::Args args);
  rt::Dynamic callMethod(const rt::Dynamic& o, rt::Atom escaped, const rt::String& written, rt::Args args);
  // Saves what slot s of f holds, for the scope that ends to put back.
  void save(Frame& f, int32_t s);
  // Puts back saved slots until `mark` entries remain.
  void rollback(size_t mark) noexcept;
  size_t saved() const noexcept { return undo_.size(); }

  RT_CLASS(Interp)

 private:
  template <class Body, class Leave>
  rt::Dynamic runBody(Body&& body, Leave& leave);
  friend class ScriptFunction;
  friend class Exec;
  friend class Vm;
  struct Decl {
    rt::Atom n;
    rt::Ref<Cell> old;
  };

  rt::Dynamic callCompiled(ScriptFunction& f, rt::Args args);
  rt::Dynamic evalTail(const Expr* e, bool& returned);
  rt::Dynamic evalField(const Expr* e);
  rt::Dynamic evalIf(const Expr* e);
  rt::Dynamic evalReturn(const Expr* e);
  [[noreturn]] rt::Dynamic evalThrow(const Expr* e);
  const rt::Dynamic* peek(const Expr* e);
  // Evaluates a node whose value is dropped unless it is a stop value (loop
  // bodies, statements before the last of a block): the node's value, or
  // null where it can be no stop value and is not made at all (built-in
  // compound assignments, blocks and branches of such statements).
  rt::Dynamic stmt(const Expr* e);
  // The truth test of a node's value, without making the value where the
  // node is a built-in comparison or logical operator.
  bool test(const Expr* e);
  rt::Dynamic evalIdent(const Expr* e);
  rt::Dynamic evalBinop(const Expr* e);
  rt::Dynamic evalBinopSlow(const Expr* e);
  rt::Dynamic evalUnop(const Expr* e);
  rt::Dynamic evalBlock(const Expr* e);
  rt::Dynamic evalCall(const Expr* e);
  rt::Dynamic evalNew(const Expr* e);
  rt::Dynamic evalFunction(const Expr* e);
  rt::Dynamic evalIndex(const Expr* e);
  rt::Dynamic evalArrayDecl(const Expr* e);
  rt::Dynamic evalObject(const Expr* e);
  rt::Dynamic evalTry(const Expr* e);
  rt::Dynamic evalSwitch(const Expr* e);
  rt::Dynamic evalVar(const Expr* e);
  rt::Dynamic compound(Op code, const Expr* e1, const Expr* e2);
  rt::Dynamic fieldRead(const Expr* field, const rt::Dynamic& o);
  void storeName(rt::Atom id, Cell* cell, rt::Dynamic v);
  void declare(rt::Atom n, rt::Dynamic v);
  void chargeFailure();
  rt::Ref<Scope> takeScope();
  void recycle(rt::Ref<Scope>&& s) noexcept;
  rt::Ref<Cell> newCell(rt::Dynamic v);
  rt::Dynamic callWithArgs(ScriptFunction& f, rt::Args args);

  std::vector<Decl> declared_;
  rt::Ref<OpTable> table_;  // the table initOps made last
  uint64_t tableVersion_ = 0;  // its version once made
  // table_'s address (as binops holds it) while table_ is unchanged since
  // initOps made it; else the address of this field, which no table has.
  // table_ watches it: its first change writes the field's address here.
  const void* opsFast_ = &opsFast_;
  // Stops table_ watching opsFast_ and marks the check failed.
  void unwatchTable() noexcept;
  int32_t callDepth_ = 0;  // nested script calls, across nested execute runs
  static constexpr size_t kSpareScopes = 32;
  static constexpr size_t kSpareCells = 256;
  std::vector<rt::Ref<Scope>> spare_;      // scopes of finished calls, for reuse
  std::vector<rt::Ref<Cell>> spareCells_;  // their cells nothing else held
  // Slot contents saved by repeated declarations in resolved code.
  struct Undo {
    rt::Dynamic* slot;
    uint8_t* active;
    rt::Dynamic old;
    uint8_t oldActive;
  };
  std::vector<Undo> undo_;
  Frame* frame_ = nullptr;  // the innermost running frame of resolved code
  // The bytecode's own call stack (frames of script-to-script calls and
  // their registers), its storage made on the first such call.
  VmStack vm_;
};

}  // namespace ember
