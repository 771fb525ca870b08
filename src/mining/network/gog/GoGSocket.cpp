/*
 * Carries one user's traffic over the shared packet calls, with a single atomic flag deciding
 * whether the socket is open. Sends and reads test that flag first and do nothing once it is
 * false. An explicit close, a failed reliable chunk and a leave notice all end in `close`.
 */
#include "mining/network/gog/GoGSocket.hpp"

#include <algorithm>

#include "gog/GoGNetwork.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining::network::gog {

using ::gog::GoGNetwork;
using orvex::network::DefaultSocket;

namespace {

void checkRange(std::span<const uint8_t> bytes, int pos, int len) {
  // Adding as size_t keeps two large ints from overflowing; position 1000 with length 100 is
  // refused for a span of 1050 bytes.
  if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size())
    rt::throwString(rt::io::kOutsideBounds);
}

}  // namespace

GoGSocket::GoGSocket(int64_t user) : user_(user) {
  GoGNetwork::watchLeaves(this, [this](int64_t member) { disconnect(member); });
}

// The registered callback captures `this`, so it must be gone before the object is.
GoGSocket::~GoGSocket() { GoGNetwork::unwatchLeaves(this); }

bool GoGSocket::sendReliable(std::span<const uint8_t> bytes, int pos, int len) {
  checkRange(bytes, pos, len);
  if (!connected_.load()) return false;
  DefaultSocket::addBytesUp(len);
  // A send of 2500 bytes goes out as 1024, 1024 and 452.
  for (int at = pos, end = pos + len; at < end; at += kChunk) {
    if (GoGNetwork::send(user_, bytes, at, std::min(kChunk, end - at), true)) continue;
    // The chunks after a lost one would reach the other side as a stream
    // with a hole in it: the connection is over, as with a failed write.
    close();
    return false;
  }
  return true;
}

bool GoGSocket::sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) {
  checkRange(bytes, pos, len);
  if (!connected_.load()) return false;
  DefaultSocket::addBytesUp(len);
  return GoGNetwork::send(user_, bytes, pos, len, false);
}

int GoGSocket::read(std::span<uint8_t> buffer, bool reliable) {
  if (!connected_.load()) return 0;
  const int32_t n = GoGNetwork::read(buffer, reliable);
  // The sender is that of the packet just read, so this check has to follow the read directly.
  if (n <= 0 || GoGNetwork::readFromUser() != user_) return 0;  // another user's packet is dropped
  DefaultSocket::addBytesDown(n);
  return n;
}

int GoGSocket::readReliable(std::span<uint8_t> buffer) { return read(buffer, true); }
int GoGSocket::readUnreliable(std::span<uint8_t> buffer) { return read(buffer, false); }

void GoGSocket::close() {
  // The exchange lets just one caller through, even when both threads close at the same moment.
  if (!connected_.exchange(false)) return;
  GoGNetwork::unwatchLeaves(this);
  GoGNetwork::close(user_);
}

void GoGSocket::disconnect(int64_t member) {
  if (member == user_) close();
}

}  // namespace mining::network::gog
