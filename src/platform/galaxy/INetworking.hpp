#pragma once
// The peer-to-peer packets role: short packets to and from another user,
// on numbered channels, polled (no listener). Packets sent reliably on one
// channel arrive whole and in order; unreliable ones may be lost. Unlike
// the other roles it is also used from a network thread, so implementations
// keep these three calls safe to make beside the main thread's calls.

#include <cstdint>
#include <span>

#include "platform/galaxy/GalaxyTypes.hpp"

namespace platform::galaxy {

// How a packet travels; the game uses the first two.
enum class P2PSendType : int32_t {
  Unreliable = 0,
  Reliable = 1,
  UnreliableImmediate = 2,
  ReliableImmediate = 3,
};

class INetworking {
 public:
  virtual ~INetworking() = default;
  // True when the service accepted the packet for `user`.
  virtual bool sendP2PPacket(GalaxyId user, std::span<const uint8_t> data, P2PSendType type, uint8_t channel) = 0;
  // True, with the next packet's length in `size`, when one waits on `channel`.
  virtual bool isP2PPacketAvailable(uint32_t& size, uint8_t channel) = 0;
  // Takes the next packet of `channel` into `dest` (at most its size; the
  // rest of a longer packet is lost) with its length and sender; false when
  // none waits.
  virtual bool readP2PPacket(std::span<uint8_t> dest, uint32_t& size, GalaxyId& sender, uint8_t channel) = 0;
};

}  // namespace platform::galaxy
