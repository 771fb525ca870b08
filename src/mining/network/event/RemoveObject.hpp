#pragma once
// A world object left the world on the game that simulates it (code 66).
// Body: the object header alone. The event is built before the sender gives
// the object's id back, so it names the old id.
//
// The replay takes the object's id back (only for an object without a
// parent: a part of another object keeps its id) and, when the object is in
// an area, destroys it from the area's object layer, which announces
// "rem_object" on it and on the layer. A player never leaves this way (its
// departure is the session's disconnection event), so an event naming one
// is not valid and removes nothing.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class RemoveObject : public ObjectNetworkEvent {
 public:
  RT_CLASS(RemoveObject)
  static constexpr int32_t CODE = 66;

  RemoveObject() = default;
  explicit RemoveObject(rt::Ref<world::Object> object) : ObjectNetworkEvent(std::move(object)) {}

  int32_t getCode() const override { return CODE; }
  // The object resolved and is not a player.
  bool isValid() override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
