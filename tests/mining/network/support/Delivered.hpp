#pragma once
// An event as the session frames it for its own channel (the stream and a
// datagram: the code byte first; a sequenced channel: the code in the
// channel), received and handled as the receiving game does through
// `line` (null: a joined game's view of the host). The event executed, or
// null when the session dropped it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NetworkEvent.hpp"

namespace nettest {

inline rt::Ref<mining::network::event::NetworkEvent> delivered(
    const rt::Ref<mining::network::event::NetworkEvent>& e, const mining::network::event::Users& list,
    mining::network::IConnection* line, const rt::String& sender = rt::String()) {
  const int32_t channel = e->getChannel(sender, list);
  std::vector<uint8_t> message;
  EXPECT_TRUE(mining::network::Server::frame(e, list, channel, message));
  return mining::network::Server::handleEvent(message.data(), message.size(), line, list, channel > 0 ? channel : -1);
}

}  // namespace nettest
