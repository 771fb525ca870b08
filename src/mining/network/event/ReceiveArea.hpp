#pragma once
// The host sends an area: its definition id, the player it was produced for
// (Areas.__current_owner when the event is built) and the area record,
// written with Area.__WRITE_IDS set so the record carries its numbers.
// Executed on a joined game: an area under the id is removed, the received
// area runs its definition's "init" only when it was produced for this game's
// player, and it is started and registered (ending a waiting Areas.get).
//
// Body: str id, str owner, area record.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::network::event {

class ReceiveArea : public rt::Object {
 public:
  RT_CLASS(ReceiveArea)
  static constexpr int32_t CODE = 14;

  ReceiveArea() = default;
  ReceiveArea(const rt::String& id, const rt::Ref<world::Area>& area);

  rt::String id;
  rt::String owner;
  // Null when the record was rejected by the reader.
  rt::Ref<world::Area> area;

  // u8 code, then the body.
  void write(const rt::Ref<rt::io::Output>& out);
  // Reads a whole event (code included); another code throws
  // "Unexpected network event code: " + code.
  static rt::Ref<ReceiveArea> read(const rt::Ref<rt::io::Input>& in);
  // Reads the body into this event (the code was read by the caller).
  void readBody(const rt::Ref<rt::io::Input>& in);
  void execute();
};

}  // namespace mining::network::event
