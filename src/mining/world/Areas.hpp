#pragma once
// The registry of the live areas of one running game: definition id -> area,
// in insertion order (the order of iteration and of saving). The running
// game's registry is the local player's `areas`.
//
// `get` finds an area or brings a missing one in: a single-player or hosting
// game generates it from its definition (Generate.create), numbers it, starts
// it and registers it (a hosting game also sends it to every joined peer); a
// joined game asks the host (RequestArea) and waits up to WAIT_LIMIT seconds,
// running the client's posted work every WAIT_STEP seconds, until the host's
// ReceiveArea registers it. The wait reads `clock` and calls `sleep`, which
// tests replace.
//
// Events on the registry: "add_area" and "remove_area" (ObjectEvent, value:
// the area). Starting an area registers it with the frame hub (in front),
// sets `isInit` and dispatches "init" on it; stopping reverses that and
// dispatches "destroy".
//
// Save record: per registered area {str id, area record}, then u16 0xFFFF.
// Saves below version 31 hold one area record without an id in front.

#include <cstdint>
#include <functional>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class Areas : public rt::EventDispatcher {
 public:
  RT_CLASS(Areas)
  Areas();
  explicit Areas(rt::EmptyTag) {}

  static constexpr const char* ADD_AREA = "add_area";
  static constexpr const char* REMOVE_AREA = "remove_area";
  static constexpr const char* MISSING_AREA = "missing_area";
  static constexpr double WAIT_LIMIT = 12.0;
  static constexpr double WAIT_STEP = 0.01;

  rt::Ref<rt::StringMap<rt::Ref<Area>>> map;

  // The name of the remote player a hosting game is producing an area for,
  // or null (set by the request events around their `get`).
  static rt::String __current_owner;
  // The wait's clock in seconds and its sleep (seconds); the system's by
  // default, replaced by tests. `useSystemClock` puts the defaults back.
  static std::function<double()> clock;
  static std::function<void(double)> sleep;
  static void useSystemClock();
  // The running game's registry (the local player's `areas`), or null.
  static rt::Ref<Areas> local();

  // The live area under the id, creating or fetching a missing one; null
  // when there is none (no definition, no answer from the host in time).
  rt::Ref<Area> get(const rt::String& id);
  // Plain lookup: the registered area or null, nothing created. The object's
  // field access by name (two arguments) stays reachable beside it.
  using rt::EventDispatcher::__get;
  virtual rt::Ref<Area> __get(const rt::String& id);
  bool exists(const rt::String& id) const;
  // An iterator over the registered areas in map order.
  rt::Dynamic iterator() const;
  // Puts the area under the id; an area there before is removed first.
  void set(const rt::String& id, const rt::Ref<Area>& area);
  // A joined game's entry for an area from the host: started, then `set`.
  void receiveArea(const rt::String& id, const rt::Ref<Area>& area);
  // Removes by network role: joined asks the host (false, nothing removed
  // here); hosting removes and tells every peer; single-player removes.
  bool remove(const rt::String& id);
  // Removes the area under the id here: stopped, its number released,
  // "remove_area" dispatched. False (and nothing dispatched) when none.
  virtual bool __remove(const rt::String& id);
  // Stops the area, releases its number, removes its own entry (only when
  // that entry is this area) and dispatches "remove_area"; a hosting game
  // tells every peer.
  void __removeArea(const rt::Ref<Area>& area);
  // Starts / stops the player's area (its vehicle's area when it rides one)
  // when it is not the one registered under its id, then every registered one.
  void init(const rt::Ref<rt::Object>& player);
  void destroy(const rt::Ref<rt::Object>& player);

  void write(const rt::Ref<rt::io::Output>& out);
  static rt::Ref<Areas> read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // read as a read into `into` that pauses after each area record and
  // inside it (mining::Steps).
  static Steps readSteps(rt::Ref<rt::io::Input> in, int32_t version, rt::Ref<Areas> into);

  // The area start and stop the registry performs (as Area.init / destroy).
  static void startArea(const rt::Ref<Area>& area);
  static void stopArea(const rt::Ref<Area>& area);

 private:
  // The joined game's wait for an area from the host.
  rt::Ref<Area> fetch(const rt::String& id);
  void dispatchArea(const char* type, const rt::Ref<Area>& area);
};

}  // namespace mining::world
