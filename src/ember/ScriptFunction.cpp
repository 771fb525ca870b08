#include "ember/ScriptFunction.hpp"

#include "ember/Interp.hpp"

namespace ember {

ScriptFunction::ScriptFunction(rt::Ref<Interp> interp, rt::Ref<Expr> decl, rt::Ref<Scope> captured,
                               rt::Ref<rt::DynStringMap> variables)
    : interp_(std::move(interp)),
      decl_(std::move(decl)),
      captured_(std::move(captured)),
      variables_(std::move(variables)) {}

rt::Dynamic ScriptFunction::call(rt::Args args) {
  // Callers hold the function value while calling it (as for any object),
  // so its declaration and scopes stay alive through the call.
  return interp_->callScript(*this, args);
}

void ScriptFunction::destroy() {
  captured_ = nullptr;
  variables_ = nullptr;
}

}  // namespace ember
