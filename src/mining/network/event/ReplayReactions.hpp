#pragma once
// The reactions of this game that the replay of a received network event
// sets off (a trigger of the local player whose condition the replayed
// change made true), held until the replay is over and then run, in the
// order they were held, as this game's own action: so what they change
// reaches the other games once, from here, after the change that caused
// them, while the replayed change itself is never sent back.
//
// A replay spans every `NetworkEvent::Handling` (nested ones count as one)
// and every `Scope` open around it: the host opens one around a received
// event and its forward, so the others hear of the change before the
// reaction to it. The held reactions run when the outermost span closes; a
// reaction that throws is logged and the others still run. Main thread only.

#include <cstddef>
#include <functional>
#include <vector>

namespace mining::network::event {

class ReplayReactions {
 public:
  // A span of replay (see above).
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Whether a replay is running now.
  static bool replaying() { return depth_ > 0; }
  // Holds `reaction` for the end of the running replay; false (nothing
  // held) when none is running, so the caller runs it at once.
  static bool hold(std::function<void()> reaction);
  // The reactions held now (tests).
  static size_t held() { return held_.size(); }
  // A span opens and closes (what Scope and NetworkEvent::Handling do);
  // the outermost close runs the held reactions.
  static void enter() { ++depth_; }
  static void leave();

 private:
  static inline int depth_ = 0;
  static inline bool draining_ = false;
  static inline std::vector<std::function<void()>> held_;
};

}  // namespace mining::network::event
