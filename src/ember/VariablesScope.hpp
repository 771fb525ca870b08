#pragma once
// Puts another variable map into an interpreter for the length of a scope
// and the previous one back when the scope ends, errors included: a shared
// interpreter runs each owner's scripts (an NPC's, a structure's) with that
// owner's variables.

#include "ember/Interp.hpp"
#include "runtime/Ref.hpp"
#include "runtime/StringMap.hpp"

namespace ember {

class VariablesScope {
 public:
  VariablesScope(const rt::Ref<Interp>& interp, const rt::Ref<rt::DynStringMap>& vars)
      : interp_(interp), saved_(interp->variables) {
    interp_->variables = vars;
  }
  ~VariablesScope() { interp_->variables = saved_; }
  VariablesScope(const VariablesScope&) = delete;
  VariablesScope& operator=(const VariablesScope&) = delete;

 private:
  rt::Ref<Interp> interp_;
  rt::Ref<rt::DynStringMap> saved_;
};

}  // namespace ember
