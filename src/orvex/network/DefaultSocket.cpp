/*
 * Runs one connection over a TCP stream and a UDP socket. connect() resolves the host, binds two
 * neighbouring local ports and hands them to connectFrom(), while pair() starts from a stream
 * already connected; both make the stream non-blocking before building the object. From then on
 * sends and reads test `connected`, which close() clears for good, and a failed stream write or
 * read calls close() itself. sendReliable() marks bytes as pending until flush() pushes them. The
 * traffic counters are static atomics shared by all connections and reachable by name through a
 * separate class record.
 */
#include "orvex/network/DefaultSocket.hpp"

#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/net/Ipv4.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"
#include "runtime/Object.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

namespace orvex::network {

std::atomic<int64_t> DefaultSocket::__bytes_up{0};
std::atomic<int64_t> DefaultSocket::__bytes_down{0};
std::atomic<double> DefaultSocket::__latency{0};

namespace {

using platform::net::DatagramSocket;
using platform::net::SocketIo;
using platform::net::StreamSocket;

// Int64 kept whole, other numbers truncated toward zero (NaN and values out
// of range give 0), anything else 0.
int64_t toInt64(const rt::Dynamic& v) {
  // An Int64 skips the double conversion below, which would lose digits above 2^53:
  // 9007199254740993 would become 9007199254740992.
  if (v.isInt64()) return v.rawInt64();
  const double d = v.toFloat();
  // The negated test also catches NaN, which fails both comparisons. The bounds lie just inside
  // the int64_t range, so the cast stays defined: 1e19 gives 0 and -2.7 gives -2.
  if (!(d > -9.2e18 && d < 9.2e18)) return 0;
  return static_cast<int64_t>(d);
}

// An atomic static read and written by name; a reset stores 0.
template <class V>
class AtomicStatic : public rt::Member {
 public:
  // The atomic is borrowed, so it must outlive this member.
  AtomicStatic(const char* name, std::atomic<V>* p) : Member(rt::Atom(name), rt::MemberKind::Field), p_(p) {}
  rt::Dynamic get(rt::Object*) const override {
    // Counters are handed out as Int64 values so that they stay whole; the other case hands out a
    // floating-point number.
    if constexpr (std::is_same_v<V, int64_t>) {
      return rt::Dynamic::int64(p_->load());
    } else {
      return rt::Dynamic(p_->load());
    }
  }
  void set(rt::Object*, const rt::Dynamic& v) const override {
    if constexpr (std::is_same_v<V, int64_t>) {
      p_->store(toInt64(v));
    } else {
      p_->store(v.toFloat());
    }
  }
  void resetStatic() const override { p_->store(V(0)); }

 private:
  std::atomic<V>* p_;
};

// The class record scripts and the debug overlay's data reach the counters
// through. Sockets themselves are plain C++ objects, never bound instances,
// so this record only carries the three statics and has no instances.
class DefaultSocketStatics : public rt::Object {
 public:
  RT_CLASS(DefaultSocketStatics)

 private:
  DefaultSocketStatics() = default;
};

// Reads the platform can retry are capped to what an int result can say.
size_t readRoom(std::span<uint8_t> buffer) { return buffer.size() < size_t(INT_MAX) ? buffer.size() : size_t(INT_MAX); }

}  // namespace

std::unique_ptr<DefaultSocket> DefaultSocket::connect(const std::string& host, int port, int32_t bindHost) {
  // The top port is 65534 because datagrams go to port + 1, which must still fit in 16 bits.
  if (port < 1 || port > 65534) rt::throwString("Invalid port: " + std::to_string(port));
  // Resolved before any port is bound: a name that does not resolve binds nothing.
  const int32_t hostValue = platform::net::Ipv4::resolve(host);
  return connectFrom(bindLocalPair(bindHost), hostValue, port);
}

std::unique_ptr<DefaultSocket> DefaultSocket::connectFrom(LocalPair local, int32_t host, int port) {
  // Checked again because this can be called without connect(); the cast to uint16_t below would
  // turn 70000 into 4464.
  if (port < 1 || port > 65534) rt::throwString("Invalid port: " + std::to_string(port));
  if (!local.stream || !local.stream->isOpen() || !local.datagrams)
    rt::throwString("No local ports to connect from");
  // A failure closes both local ends as `local` goes.
  local.stream->connectTo(host, static_cast<uint16_t>(port), kConnectSeconds);
  // Switched only after the connect has finished; from here a read with nothing waiting reports
  // WouldBlock.
  local.stream->setBlocking(false);
  // Connecting to port 7000 makes 7001 the peer's datagram port.
  return std::make_unique<DefaultSocket>(std::move(local.datagrams), std::move(local.stream), Address{host, port + 1});
}

DefaultSocket::LocalPair DefaultSocket::bindLocalPair(int32_t bindHost, std::span<const uint16_t> firstTries) {
  std::vector<std::unique_ptr<StreamSocket>> tried;  // held so that no port comes twice
  std::string reason = "no port tried";
  for (int i = 0; i < kPairTries; ++i) {
    // Port 0 lets the system choose. With two entries in `firstTries`, tries 0 and 1 use them and
    // tries 2 to 31 use 0; entries beyond kPairTries are not reached.
    const uint16_t wanted = static_cast<size_t>(i) < firstTries.size() ? firstTries[static_cast<size_t>(i)] : 0;
    std::unique_ptr<StreamSocket> stream;
    try {
      stream = StreamSocket::bound(bindHost, wanted);
    } catch (const rt::Throw& t) {
      // A failed bind uses up one try, and its text is kept for the final error in case no later
      // try succeeds.
      reason = t.value().toString().std();
      continue;
    }
    int32_t localHost = 0;
    uint16_t localPort = 0;
    if (!stream->localAddress(localHost, localPort)) {
      // errno is copied first, since building the message could overwrite it.
      const int e = errno;
      reason = "Unable to read the stream's local address: " + SocketIo::reason(e);
      continue;
    }
    // Port 65535 has no neighbour: adding 1 would wrap to 0 in uint16_t and bind a port of the
    // system's choice instead.
    if (localPort >= 65535) {
      reason = "No datagram port after the stream's port " + std::to_string(localPort);
      tried.push_back(std::move(stream));
      continue;
    }
    auto datagrams = std::make_shared<DatagramSocket>();
    try {
      datagrams->bind(bindHost, static_cast<uint16_t>(localPort + 1));
    } catch (const rt::Throw& t) {
      reason = t.value().toString().std();
      tried.push_back(std::move(stream));
      continue;
    }
    // Leaving the function destroys `tried`, which releases the ports held during the search.
    return LocalPair{std::move(stream), std::move(datagrams)};
  }
  rt::throwString("Unable to bind a datagram port beside the stream's on " + platform::net::Ipv4::text(bindHost) +
                  " (" + std::to_string(kPairTries) + " ports tried): " + reason);
}

std::unique_ptr<DefaultSocket> DefaultSocket::pair(std::unique_ptr<StreamSocket> stream, Address peerDatagrams,
                                                   int32_t bindHost) {
  if (!stream || !stream->isOpen()) rt::throwString("No connected stream to pair");
  // Everything up to the finished object is inside the try, so each failure after the opening
  // check reaches the handler that closes the stream.
  try {
    stream->setBlocking(false);
    int32_t localHost = 0;
    uint16_t localPort = 0;
    if (!stream->localAddress(localHost, localPort)) {
      const int e = errno;
      rt::throwString("Unable to read the stream's local address: " + SocketIo::reason(e));
    }
    if (localPort >= 65535) rt::throwString("No datagram port after the stream's port " + std::to_string(localPort));
    auto datagrams = std::make_shared<DatagramSocket>();
    datagrams->bind(bindHost, static_cast<uint16_t>(localPort + 1));
    return std::make_unique<DefaultSocket>(std::move(datagrams), std::move(stream), peerDatagrams);
  } catch (...) {
    // The stream was opened for this pair: it must not outlive the failure
    // (the host would keep a connection that can never carry datagrams).
    if (stream) stream->close();
    throw;
  }
}

DefaultSocket::DefaultSocket(std::shared_ptr<DatagramSocket> unreliable, std::unique_ptr<StreamSocket> reliable,
                             Address peer)
    : unreliable_socket(std::move(unreliable)), reliable_socket(std::move(reliable)), peerAddress(peer) {}

DefaultSocket::~DefaultSocket() = default;

std::span<const uint8_t> DefaultSocket::slice(std::span<const uint8_t> bytes, int pos, int len) {
  // Negative values are refused before the casts, and the 64-bit sum cannot overflow. For 10
  // bytes, pos 4 with len 6 passes, len 7 throws, and pos 10 with len 0 gives an empty part.
  if (pos < 0 || len < 0 || static_cast<uint64_t>(pos) + static_cast<uint64_t>(len) > bytes.size()) {
    rt::throwString(rt::io::kOutsideBounds);
  }
  return bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(len));
}

bool DefaultSocket::sendReliable(std::span<const uint8_t> bytes, int pos, int len) {
  // The range is checked before the connection, so a bad range throws even on a closed socket.
  std::span<const uint8_t> part = slice(bytes, pos, len);
  if (!connected) return false;
  addBytesUp(len);
  if (!reliable_socket || !reliable_socket->writeAll(part, true)) {
    close();
    return false;
  }
  unflushed_ = true;
  return true;
}

void DefaultSocket::flush() {
  if (!unflushed_) return;
  // Cleared even when the connection has closed, so a later flush() has nothing to do.
  unflushed_ = false;
  if (connected && reliable_socket) reliable_socket->push();
}

bool DefaultSocket::sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) {
  std::span<const uint8_t> part = slice(bytes, pos, len);
  if (!connected) return false;
  addBytesUp(len);
  // Unlike a stream write, a failed datagram send only returns false and leaves the connection
  // open.
  return unreliable_socket &&
         unreliable_socket->sendTo(peerAddress.host, static_cast<uint16_t>(peerAddress.port), part);
}

int DefaultSocket::sendUnreliableBatch(const std::vector<std::span<const uint8_t>>& datagrams) {
  if (!connected || !unreliable_socket) return 0;
  int64_t bytes = 0;
  // The whole batch is counted up front: datagrams of 100 and 50 bytes add 150, whatever number
  // the send reports.
  for (std::span<const uint8_t> d : datagrams) bytes += static_cast<int64_t>(d.size());
  addBytesUp(bytes);
  return static_cast<int>(
      unreliable_socket->sendBatchTo(peerAddress.host, static_cast<uint16_t>(peerAddress.port), datagrams));
}

int DefaultSocket::readReliable(std::span<uint8_t> buffer) {
  if (!connected || !reliable_socket) return 0;
  size_t n = 0;
  // Waiting, end of stream and error all return 0; a caller tells them apart by isConnected(),
  // which turns false for the last two.
  switch (reliable_socket->read(buffer.first(readRoom(buffer)), n)) {
    case SocketIo::Outcome::Data:
      addBytesDown(static_cast<int64_t>(n));
      return static_cast<int>(n);
    case SocketIo::Outcome::WouldBlock:
      return 0;
    case SocketIo::Outcome::End:
    case SocketIo::Outcome::Error:
      close();
      return 0;
    case SocketIo::Outcome::Oversized:
      break;
  }
  return 0;
}

int DefaultSocket::readUnreliable(std::span<uint8_t> buffer) {
  if (!connected || !unreliable_socket) return 0;
  size_t n = 0;
  int32_t host = 0;
  uint16_t port = 0;
  // Any outcome but Data gives 0 without closing, so a datagram error does not end the stream.
  if (unreliable_socket->receive(buffer.first(readRoom(buffer)), n, host, port) != SocketIo::Outcome::Data) return 0;
  if (n == 0 || !(Address{host, port} == peerAddress)) return 0;  // a stranger's datagram is dropped
  addBytesDown(static_cast<int64_t>(n));
  return static_cast<int>(n);
}

void DefaultSocket::close() {
  if (!connected) return;
  // Cleared before the sockets are closed, so a repeated call returns at once. Closing acts on the
  // datagram socket itself, so anyone sharing that pointer finds it closed too.
  connected = false;
  if (unreliable_socket) unreliable_socket->close();
  if (reliable_socket) reliable_socket->close();
}

int DefaultSocket::localPort() const {
  int32_t host = 0;
  uint16_t port = 0;
  // Also 0 when there is no stream or its address cannot be read.
  return reliable_socket && reliable_socket->localAddress(host, port) ? port : 0;
}

}  // namespace orvex::network

namespace orvex::network {
namespace {
RT_REGISTER(DefaultSocketStatics, "com.tamsinvoll.orvex.network.DefaultSocket", rt::Object)
void DefaultSocketStatics::__reflect(rt::ClassBuilder<DefaultSocketStatics>& b) {
  // Each entry points at the live atomic, so a script's write replaces the value the sockets go on
  // adding to.
  b.info().addStatic(std::make_unique<AtomicStatic<int64_t>>("__bytes_up", &DefaultSocket::__bytes_up));
  b.info().addStatic(std::make_unique<AtomicStatic<int64_t>>("__bytes_down", &DefaultSocket::__bytes_down));
  b.info().addStatic(std::make_unique<AtomicStatic<double>>("__latency", &DefaultSocket::__latency));
}
}  // namespace
}  // namespace orvex::network
