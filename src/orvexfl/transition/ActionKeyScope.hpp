#pragma once
// Sets TouchAdapter.__is_action_key for the length of a scope (or only keeps
// it, with the default constructor) and puts the previous value back when the scope ends, also when it ends by an
// exception. The transitions run their completion callbacks inside one, with
// the flag as it was when the transition was made.

#include "orvexfl/TouchAdapter.hpp"

namespace orvexfl::transition {

class ActionKeyScope {
 public:
  // Keeps the flag as it is; whatever the scope sets it to is undone at its end.
  ActionKeyScope() : saved_(TouchAdapter::__is_action_key) {}
  explicit ActionKeyScope(bool value) : saved_(TouchAdapter::__is_action_key) { TouchAdapter::__is_action_key = value; }
  ~ActionKeyScope() { TouchAdapter::__is_action_key = saved_; }
  ActionKeyScope(const ActionKeyScope&) = delete;
  ActionKeyScope& operator=(const ActionKeyScope&) = delete;

 private:
  bool saved_;
};

}  // namespace orvexfl::transition
