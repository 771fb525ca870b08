#include "mining/network/event/ReplayReactions.hpp"

#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

ReplayReactions::Scope::Scope() { enter(); }

ReplayReactions::Scope::~Scope() { leave(); }

bool ReplayReactions::hold(std::function<void()> reaction) {
  if (depth_ <= 0 || !reaction) return false;
  held_.push_back(std::move(reaction));
  return true;
}

void ReplayReactions::leave() {
  if (depth_ > 0) --depth_;
  if (depth_ > 0 || draining_) return;
  // Taken one at a time: a reaction that replays an event itself (a wait
  // for the host runs the frame's work) holds its own reactions behind the
  // ones already waiting, and this loop runs them too.
  draining_ = true;
  for (size_t i = 0; i < held_.size(); ++i) {
    std::function<void()> reaction = std::move(held_[i]);
    try {
      reaction();
    } catch (...) {
      orvex::common::Utils::printExceptionTrace(rt::currentExceptionValue());
    }
  }
  held_.clear();
  draining_ = false;
}

}  // namespace mining::network::event
