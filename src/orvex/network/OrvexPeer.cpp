#include "orvex/network/OrvexPeer.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "orvex/common/Utils.hpp"
#include "runtime/Throw.hpp"

namespace orvex::network {

thread_local std::array<uint8_t, 6> OrvexPeer::__short{};

OrvexPeer::OrvexPeer(std::shared_ptr<ISocket> s) : sock(std::move(s)) {
  handler_ = [this](std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
    onUnreliableMessage(bytes, pos, len, channel);
  };
}

int OrvexPeer::writeLength(uint64_t n) {
  if (n > kMaxFrame) return 0;
  if (n < kLongFrame) {
    __short[0] = static_cast<uint8_t>(n & 0xFF);
    __short[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
    return 2;
  }
  __short[0] = 0xFF;
  __short[1] = 0xFF;
  for (int i = 0; i < 4; ++i) __short[static_cast<size_t>(2 + i)] = static_cast<uint8_t>((n >> (8 * i)) & 0xFF);
  return 6;
}

bool OrvexPeer::sendReliable(std::span<const uint8_t> message) {
  if (!sock) return false;
  const int prefix = writeLength(message.size());
  if (prefix == 0) return false;
  // A failed length write sends no payload; a failed payload write leaves
  // the length on the stream, but the stream socket has closed itself then.
  if (!sock->sendReliable(__short, 0, prefix)) return false;
  return sock->sendReliable(message, 0, static_cast<int>(message.size()));
}

bool OrvexPeer::sendUnreliable(std::span<const uint8_t> message, int32_t channel) {
  if (!sock) return false;
  return channels.write(*sock, message, channel);
}

void OrvexPeer::sendUpdate() {
  if (sock) channels.update(*sock);
}

void OrvexPeer::finishMessage() {
  // Back between messages before the hook runs, so a hook that throws
  // leaves the stream state sound.
  std::vector<uint8_t> message = std::move(nextPacket_);
  nextPacket_ = {};
  open_ = false;
  nextLength_ = 0;
  onMessage(std::move(message));
}

void OrvexPeer::readReliable(std::span<const uint8_t> bytes, int len) {
  if (!closeReason_.empty()) return;  // the connection was ended for a fault
  size_t i = 0;
  size_t r = static_cast<size_t>(std::clamp(len, 0, static_cast<int>(bytes.size())));
  while (r > 0) {
    if (!open_) {
      // Gather the length: two bytes, and four more after the escape.
      const int want = headerFill_ >= 2 && header_[0] == 0xFF && header_[1] == 0xFF ? 6 : 2;
      const size_t k = std::min(r, static_cast<size_t>(want - headerFill_));
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), k, header_.begin() + headerFill_);
      headerFill_ += static_cast<int>(k);
      i += k;
      r -= k;
      if (headerFill_ < want) return;  // the rest of the length comes later
      uint64_t n = static_cast<uint64_t>(header_[0]) | static_cast<uint64_t>(header_[1]) << 8;
      if (n == kLongFrame) {
        if (headerFill_ == 2) continue;  // the u32 length follows
        n = 0;
        for (int b = 0; b < 4; ++b) n |= static_cast<uint64_t>(header_[static_cast<size_t>(2 + b)]) << (8 * b);
        if (n > kMaxFrame) {
          fail("Frame too long: " + std::to_string(n) + " bytes announced, at most " + std::to_string(kMaxFrame));
          return;
        }
      }
      headerFill_ = 0;
      nextLength_ = static_cast<uint32_t>(n);
      nextPacket_.clear();
      nextPacket_.reserve(std::min(nextLength_, kReserveAhead));
      open_ = true;
      if (nextLength_ == 0) {
        finishMessage();  // an empty message needs no bytes: hand it up now
        if (!closeReason_.empty()) return;
        continue;
      }
      if (r == 0) return;  // the message stays open for the next piece
    }
    const size_t k = std::min(r, static_cast<size_t>(nextLength_) - nextPacket_.size());
    nextPacket_.insert(nextPacket_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                       bytes.begin() + static_cast<std::ptrdiff_t>(i + k));
    i += k;
    r -= k;
    if (nextPacket_.size() == nextLength_) {
      finishMessage();
      if (!closeReason_.empty()) return;
    }
  }
}

void OrvexPeer::readUnreliable(std::span<const uint8_t> bytes, int len) {
  if (!closeReason_.empty()) return;
  channels.read(bytes, std::clamp(len, 0, static_cast<int>(bytes.size())), handler_);
}

void OrvexPeer::onUnreliableMessage(std::span<const uint8_t>, int32_t, int32_t, int32_t) {}

void OrvexPeer::onMessage(std::vector<uint8_t>) {}

void OrvexPeer::onDisconnect() { dropAndClose(); }

void OrvexPeer::fail(std::string reason) {
  closeReason_ = std::move(reason);
  dropAndClose();
}

void OrvexPeer::dropAndClose() {
  nextPacket_ = {};
  open_ = false;
  headerFill_ = 0;
  if (!sock) return;
  try {
    sock->close();
  } catch (...) {
    common::Utils::printExceptionTrace(rt::currentExceptionValue());
  }
}

}  // namespace orvex::network
