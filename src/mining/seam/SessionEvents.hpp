#pragma once
// The changes the game's lower folders send through the session, made
// without including the network events: an area a host made or removed, an
// area or a vehicle's interior a joined game asks the host for, the
// interior a host made; a planting a joined game made, whose cost comes
// back if the host refuses it; and whether a received change is being
// replayed now, with a place to hold a reaction of this game until the
// replay is over. The events are handed to `seam::Session`'s sends.
//
// The network layer installs the makers when its `network/SessionAnswers.cpp`
// is loaded (the engine library is linked whole, so every program and test
// has them). Before that no event is made (the makers answer null, which no
// session sends), no cost is noted, nothing is replayed and no reaction held.

#include <functional>

#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining::seam {

class SessionEvents {
 public:
  struct Calls {
    rt::Dynamic (*receiveArea)(const rt::String& id, const rt::Ref<rt::Object>& area);
    rt::Dynamic (*removeArea)(const rt::String& id);
    rt::Dynamic (*requestArea)(const rt::String& id);
    rt::Dynamic (*receiveInterior)(const rt::Ref<rt::Object>& vehicle, const rt::Ref<rt::Object>& interior);
    rt::Dynamic (*requestInterior)(const rt::Ref<rt::Object>& vehicle);
    void (*noteCost)(const rt::Ref<rt::Object>& structure, const rt::Ref<rt::Function>& giveBack);
    bool (*handlingReceived)();
    bool (*holdReaction)(std::function<void()> reaction);
  };
  static void install(const Calls& calls) noexcept { calls_ = calls; }
  static const Calls& installed() noexcept { return calls_; }

  // An area (of that id) a host made, for every joined game.
  static rt::Dynamic receiveArea(const rt::String& id, const rt::Ref<rt::Object>& area);
  // An area removed: a host tells the joined games, a joined game asks the host.
  static rt::Dynamic removeArea(const rt::String& id);
  // A joined game asks the host for an area it does not have.
  static rt::Dynamic requestArea(const rt::String& id);
  // A host made a vehicle's interior area.
  static rt::Dynamic receiveInterior(const rt::Ref<rt::Object>& vehicle, const rt::Ref<rt::Object>& interior);
  // A joined game asks the host for a vehicle's interior.
  static rt::Dynamic requestInterior(const rt::Ref<rt::Object>& vehicle);
  // Notes what a joined game's new structure cost, given back (by calling
  // giveBack) if the host refuses the structure.
  static void noteCost(const rt::Ref<rt::Object>& structure, const rt::Ref<rt::Function>& giveBack);
  // Whether a change received from another game is being handled now.
  static bool handlingReceived();
  // Holds a reaction until the replay of received changes is over; false
  // when no replay holds it (run it now, or not at all, as the caller's rule is).
  static bool holdReaction(std::function<void()> reaction);

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
