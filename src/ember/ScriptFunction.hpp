#pragma once
// A function written in a script: a function value like any other, which
// game code may keep and call later with an argument list. It holds what was
// fixed when the "function" expression ran: the declaration node (name,
// argument records, required count, body), the interpreter that built it,
// the captured locals (a new map sharing the cells of the defining scope, so
// the function and that scope see each other's assignments) and the
// variable map current at the definition.
//
// A call runs on the building interpreter with the captured variable map and
// a fresh copy of the captured locals plus one new cell per argument (see
// Interp). Too few arguments throw "Invalid number of parameters. Got <n>,
// required <m>" (+ " for function '<name>'" for a named function); extra ones
// are dropped; optional ones that were not given are null.
//
// A named function defined inside another one captures the cell that holds
// itself, so it lives until that cycle is broken (destroy()).

#include "ember/Expr.hpp"
#include "ember/Scope.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class Interp;

class ScriptFunction : public rt::Function {
 public:
  ScriptFunction(rt::Ref<Interp> interp, rt::Ref<Expr> decl, rt::Ref<Scope> captured,
                 rt::Ref<rt::DynStringMap> variables);

  rt::Dynamic call(rt::Args args) override;

  // The function's name, null when anonymous.
  const rt::String& name() const noexcept { return decl_->text; }
  const Expr& declaration() const noexcept { return *decl_; }
  const rt::Ref<Scope>& captured() const noexcept { return captured_; }
  const rt::Ref<rt::DynStringMap>& variables() const noexcept { return variables_; }
  const rt::Ref<Interp>& interp() const noexcept { return interp_; }

  // Drops the captured locals and variables (breaking the cycle of a
  // function that captured itself); later calls see no captured names and
  // fail on the first name they read from the variable map.
  void destroy();

 private:
  friend class Interp;
  rt::Ref<Interp> interp_;
  rt::Ref<Expr> decl_;
  rt::Ref<Scope> captured_;
  rt::Ref<rt::DynStringMap> variables_;
};

}  // namespace ember
