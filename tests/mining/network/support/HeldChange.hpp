#pragma once
// A change of no particular kind about something that waits for its id (a
// world object, a structure): its watcher holds it until the id arrives.
// `Base` is the event base of the thing, `Code` the code it goes out as.

#include <cstdint>
#include <utility>

#include "mining/network/event/NetworkEvent.hpp"

namespace nettest {

template <class Base, int32_t Code>
class HeldChange : public Base {
 public:
  template <class Target>
  explicit HeldChange(Target target) : Base(std::move(target)) {}
  int32_t getCode() const override { return Code; }
  void execute(mining::network::IConnection*) override {}
};

}  // namespace nettest
