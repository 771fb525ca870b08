#pragma once
// A joined player asked to save the game (code 106); the host saves its
// world and passes it on to no one. It travels on sequenced channel 106, so
// the body (empty) has no code byte. While it is handled the game sends
// nothing; the save itself runs on the next frame (`doSave`, scheduled
// through `Main.addInvokeLater`), outside that block. Each request schedules
// its own `doSave`.
//
// `doSave` saves with `Main.save` only on a hosting game with a local player
// on foot, standing in an area that has a number (found through
// `__location_id` when the player has a location but no area) and that is not
// the interior of an object without an id. Otherwise nothing happens and
// nothing is answered.

#include <functional>

#include "mining/network/event/NetworkEvent.hpp"

namespace mining::network::event {

class RequestSave : public NetworkEvent {
 public:
  RT_CLASS(RequestSave)
  static constexpr int32_t CODE = 106;

  RequestSave() = default;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  bool shouldForward() const override { return false; }
  bool blockSendEvents() const override { return true; }
  int32_t getChannel(const rt::String& /*fromUser*/, const Users& /*users*/) override { return CODE; }

  // The save on the host, when its conditions hold.
  static void doSave();
  // What `doSave` saves with: `Main.save` (tests put a recorder in its place;
  // an empty function restores it).
  static std::function<void(const rt::Dynamic& player)> save;
};

}  // namespace mining::network::event
