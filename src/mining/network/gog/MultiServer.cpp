/*
 * Puts GOG packets ahead of socket data on both channels and leaves the sender's key in
 * recvAddress; accept parses such a key back into the user id, so key and parseUser must agree on
 * the format.
 */
#include "mining/network/gog/MultiServer.hpp"

#include <charconv>

#include "gog/GoGNetwork.hpp"
#include "mining/network/gog/GoGSocket.hpp"
#include "orvex/network/DefaultSocket.hpp"

namespace mining::network::gog {

using ::gog::GoGNetwork;

namespace {

// The id after "gogid:", read as GoGAPI.parseId reads it (unsigned decimal,
// two's complement bits); empty when the rest is not a whole number.
std::optional<int64_t> parseUser(const std::string& rest) {
  uint64_t v = 0;
  const char* end = rest.data() + rest.size();
  auto [p, ec] = std::from_chars(rest.data(), end, v);
  // from_chars takes no sign or leading space and reports overflow in ec; p short of end means
  // trailing text, so "12x" is refused.
  if (rest.empty() || ec != std::errc() || p != end) return std::nullopt;
  return static_cast<int64_t>(v);
}

}  // namespace

std::string MultiServer::key(int64_t user) {
  // The unsigned cast keeps a minus sign out: id -1 becomes "gogid:18446744073709551615", which
  // parseUser turns back into -1.
  return std::string(kAddressPrefix) + std::to_string(static_cast<uint64_t>(user));
}

std::shared_ptr<orvex::network::ISocket> MultiServer::accept(const std::optional<std::string>& address) {
  if (!address) return SocketServer::accept(address);
  const std::string prefix = kAddressPrefix;
  if (address->rfind(prefix, 0) != 0) return nullptr;
  const std::optional<int64_t> user = parseUser(address->substr(prefix.size()));
  if (!user) return nullptr;
  return std::make_shared<GoGSocket>(*user);
}

int MultiServer::readReliable(std::span<uint8_t> buffer) {
  const int n = GoGNetwork::read(buffer, true);
  if (n >= 1) return handleReadGoG(n);
  return SocketServer::readReliable(buffer);
}

int MultiServer::readUnreliable(std::span<uint8_t> buffer) {
  const int n = GoGNetwork::read(buffer, false);
  if (n >= 1) return handleReadGoG(n);
  return SocketServer::readUnreliable(buffer);
}

int MultiServer::handleReadGoG(int n) {
  // The sender is that of the read just made, so this comes before any further GOG read.
  recvAddress = key(GoGNetwork::readFromUser());
  orvex::network::DefaultSocket::addBytesDown(n);
  return n;
}

}  // namespace mining::network::gog
