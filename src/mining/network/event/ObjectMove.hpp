#pragma once
// The plain move of a world object (code 70). Body: the object header, then
// i32 x and i32 y in pixels. The replay places the object there (a tile move
// in progress stops); when its sprite is on a stage the sprite is put back
// where it was shown and glides to the new place.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ObjectMove : public ObjectNetworkEvent {
 public:
  RT_CLASS(ObjectMove)
  static constexpr int32_t CODE = 70;
  // Frames of the glide to a received position.
  static constexpr int32_t GLIDE_FRAMES = 20;

  ObjectMove() = default;
  ObjectMove(rt::Ref<world::Object> object, int32_t x, int32_t y)
      : ObjectNetworkEvent(std::move(object)), x(x), y(y) {}

  int32_t x = 0;
  int32_t y = 0;

  int32_t getCode() const override { return CODE; }
  // Sent often: on the object's own sequenced channel, where only the newest
  // of its kind is kept.
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  bool blockSendEvents() const override { return true; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
