#pragma once
// A network-condition relay for tests: it stands between joining games and a
// hosted game on this machine, forwards each joiner's TCP stream to the host
// unchanged, and passes the datagrams of both directions on with seeded loss,
// delay, jitter, reordering and a stall.
//
// Addresses. The hosted game listens on TCP port N and takes datagrams on
// N + 1; it names a datagram's connection by the sender's port - 1, and sends
// a connection's datagrams to its stream's port + 1. So the relay listens on a
// port pair of its own (TCP `port()`, datagrams `port()` + 1: joiners connect
// there), and for every joiner it accepts it opens the host-side stream from a
// local port L whose L + 1 it binds for that joiner's datagrams: the host sees
// the relay's stream and datagram ports as one joined game, and the joiner
// sees the relay as its host. Every address the relay connects or sends to
// lies in 127.0.0.0/8 (a host address outside it is refused at construction,
// and each target is checked again before use); `addressed()` lists them.
//
// Conditions. A datagram that arrives during the stall (from `stallAtMs` after
// the start, for `stallForMs`) is dropped, and the streams are held (not read
// from or written to) until the stall ends. Any other datagram is dropped with
// probability `loss`; one that passes is sent after `delayMs` plus a uniform
// 0..`jitterMs`; with probability `reorder` it is held back until the next
// datagram of its direction and link has gone (at most `kReorderHoldMs` past
// its time), so the two arrive swapped. The same seed gives the same choices.
//
// Threads and bounds. One thread of its own polls every socket; each wait is
// at most 5 ms, the loop ends at the lifetime's deadline, after a bounded
// number of passes, or on `stop` (which the destructor calls and joins), and
// closes every socket it opened. At most kMaxLinks joiners at once.
//
// The relay's own streams run without Nagle's delay, so it forwards what it
// reads at once and adds no wait of its own; `streamSegments` counts the
// data segments each sending end's stream brought in (the system's count of
// the relay's receiving socket), the figure a sender's batching changes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LossyRelay {
 public:
  using Clock = std::chrono::steady_clock;

  struct Conditions {
    double loss = 0;     // share of datagrams dropped, 0..1
    int delayMs = 0;     // every datagram's delay
    int jitterMs = 0;    // plus a uniform 0..jitterMs
    double reorder = 0;  // share held back behind the next datagram, 0..1
    int stallAtMs = -1;  // a stall from this time after the start (-1: none)
    int stallForMs = 0;  // of this length
  };

  enum Direction { kToHost = 0, kToJoiner = 1 };

  // What went each way.
  struct Counts {
    uint64_t streamBytes = 0;  // stream bytes forwarded
    uint64_t streamSegments = 0;  // data segments the stream came in
    uint64_t datagrams = 0;    // datagrams received
    uint64_t forwarded = 0;    // datagrams sent on
    uint64_t forwardedBytes = 0;  // their bytes
    uint64_t dropped = 0;      // lost, stalled or unaddressable
    uint64_t reordered = 0;    // sent after a later one
  };

  static constexpr int kMaxLinks = 16;
  static constexpr int kReorderHoldMs = 100;
  static constexpr size_t kStreamBuffer = 4u << 20;

  // Relays to the hosted game at `hostAddress`:`hostPort` (its datagrams on
  // the next port) until `lifetime` has passed. Throws std::invalid_argument
  // for an address outside 127.0.0.0/8 or a port outside 1..65534, and
  // std::runtime_error when no port pair of its own can be bound.
  LossyRelay(int hostPort, Conditions conditions, uint64_t seed, std::chrono::milliseconds lifetime,
             const std::string& hostAddress = "127.0.0.1")
      : conditions_(conditions), random_(seed) {
    if (hostPort < 1 || hostPort > 65534) throw std::invalid_argument("host port out of range");
    in_addr a{};
    if (::inet_pton(AF_INET, hostAddress.c_str(), &a) != 1 || !isLoopback(a))
      throw std::invalid_argument("the relay only addresses 127.0.0.0/8, not " + hostAddress);
    host_ = endpoint(a, hostPort);
    hostDatagrams_ = endpoint(a, hostPort + 1);
    openListeners();
    start_ = Clock::now();
    deadline_ = start_ + lifetime;
    thread_ = std::thread([this] { run(); });
  }

  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  ~LossyRelay() { stop(); }

  // The TCP port joiners connect to; datagrams go to the next one.
  int port() const { return port_; }

  // Ends the relay and waits for its thread; every socket is closed then.
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  Counts counts(Direction d) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[d];
  }

  // The bytes the host's streams sent, in the order read (the first
  // kKeptStream of them): what a test reads the host's messages from.
  std::string hostSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
  }
  static constexpr size_t kKeptStream = 64u << 20;
  // The bytes the joiners' streams sent, the same way: what a test replays.
  std::string joinersSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptToHost_;
  }

  // Every address ("a.b.c.d:port") the relay connected or sent to.
  std::vector<std::string> addressed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {addressed_.begin(), addressed_.end()};
  }

  // Joiners whose streams have been accepted so far.
  int linksAccepted() const { return accepted_.load(); }

  static bool isLoopback(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

 private:
  struct Link {
    int joinerStream = -1, hostStream = -1, hostSocket = -1;
    uint32_t joinerSegments = 0, hostSegments = 0;  // data segments counted so far
    sockaddr_in joinerDatagrams{};  // the joiner's stream port + 1
    uint16_t joinerStreamPort = 0;
    std::string toHost, toJoiner;  // stream bytes not yet written
    bool joinerEof = false, hostEof = false, hostShut = false, joinerShut = false;
    bool dead = false;
  };
  struct Pending {
    Clock::time_point due;
    uint64_t order = 0;
    Direction direction = kToHost;
    std::shared_ptr<Link> link;
    std::vector<uint8_t> bytes;
  };

  static sockaddr_in endpoint(const in_addr& a, int port) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr = a;
    s.sin_port = htons(static_cast<uint16_t>(port));
    return s;
  }
  static sockaddr_in loopback(int port) {
    in_addr a{};
    a.s_addr = htonl(INADDR_LOOPBACK);
    return endpoint(a, port);
  }
  static void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  static void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }
  static int boundSocket(int type, int port) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return -1;
    // Room for a burst of datagrams while the relay's thread waits for a core on a loaded machine (the system caps
    // the size at its maximum).
    if (type == SOCK_DGRAM) {
      const int size = 1 << 20;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    sockaddr_in a = loopback(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static int localPort(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return -1;
    return ntohs(a.sin_port);
  }

  // Records a target and says whether it may be addressed at all.
  bool allowed(const sockaddr_in& to) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &to.sin_addr, text, sizeof text);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isLoopback(to.sin_addr)) return false;
    addressed_.insert(std::string(text) + ":" + std::to_string(ntohs(to.sin_port)));
    return true;
  }

  // A free TCP port whose next port takes the datagrams, tried a bounded
  // number of times.
  void openListeners() {
    for (int attempt = 0; attempt < 50 && listener_ < 0; ++attempt) {
      int tcp = boundSocket(SOCK_STREAM, 0);
      const int p = tcp >= 0 ? localPort(tcp) : -1;
      int udp = p > 0 && p < 65535 ? boundSocket(SOCK_DGRAM, p + 1) : -1;
      if (udp >= 0 && ::listen(tcp, kMaxLinks) == 0) {
        listener_ = tcp;
        datagrams_ = udp;
        port_ = p;
      } else {
        closeFd(tcp);
        closeFd(udp);
      }
    }
    if (listener_ < 0) throw std::runtime_error("the relay found no free port pair");
    nonBlocking(listener_);
    nonBlocking(datagrams_);
  }

  bool stalled(Clock::time_point now) const {
    if (conditions_.stallAtMs < 0 || conditions_.stallForMs <= 0) return false;
    const auto from = start_ + std::chrono::milliseconds(conditions_.stallAtMs);
    return now >= from && now < from + std::chrono::milliseconds(conditions_.stallForMs);
  }

  void count(Direction d, uint64_t Counts::*field, uint64_t n = 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    counts_[d].*field += n;
  }

  void accept() {
    for (int i = 0; i < kMaxLinks; ++i) {
      sockaddr_in from{};
      socklen_t n = sizeof from;
      int joiner = ::accept(listener_, reinterpret_cast<sockaddr*>(&from), &n);
      if (joiner < 0) return;
      if (links_.size() >= static_cast<size_t>(kMaxLinks) || !isLoopback(from.sin_addr)) {
        ::close(joiner);
        continue;
      }
      auto link = std::make_shared<Link>();
      link->joinerStream = joiner;
      link->joinerStreamPort = ntohs(from.sin_port);
      link->joinerDatagrams = endpoint(from.sin_addr, ntohs(from.sin_port) + 1);
      if (!connectHost(*link)) {
        closeLink(*link);
        continue;
      }
      nonBlocking(link->joinerStream);
      nonBlocking(link->hostStream);
      noDelay(link->joinerStream);
      noDelay(link->hostStream);
      nonBlocking(link->hostSocket);
      links_.push_back(link);
      ++accepted_;
    }
  }

  // The host-side stream from a local port L with L + 1 bound for the
  // joiner's datagrams (a bounded number of tries for such a pair).
  bool connectHost(Link& link) {
    if (!allowed(host_)) return false;
    for (int attempt = 0; attempt < 50; ++attempt) {
      int tcp = boundSocket(SOCK_STREAM, 0);
      const int p = tcp >= 0 ? localPort(tcp) : -1;
      int udp = p > 0 && p < 65535 ? boundSocket(SOCK_DGRAM, p + 1) : -1;
      if (udp < 0) {
        closeFd(tcp);
        continue;
      }
      if (::connect(tcp, reinterpret_cast<const sockaddr*>(&host_), sizeof host_) != 0) {
        closeFd(tcp);
        closeFd(udp);
        return false;
      }
      link.hostStream = tcp;
      link.hostSocket = udp;
      return true;
    }
    return false;
  }

  static void noDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  // Adds the data segments `fd` received since `seen` to the counts of `d`.
  void countSegments(int fd, uint32_t& seen, Direction d) {
    tcp_info info{};
    socklen_t len = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 || info.tcpi_data_segs_in < seen) return;
    count(d, &Counts::streamSegments, info.tcpi_data_segs_in - seen);
    seen = info.tcpi_data_segs_in;
  }

  void closeLink(Link& link) {
    closeFd(link.joinerStream);
    closeFd(link.hostStream);
    closeFd(link.hostSocket);
    link.dead = true;
  }

  // A datagram received for `d` on `link`: dropped or scheduled.
  void take(Direction d, const std::shared_ptr<Link>& link, const uint8_t* data, size_t size,
            Clock::time_point now) {
    count(d, &Counts::datagrams);
    if (!link || stalled(now) || chance_(random_) < conditions_.loss) {
      count(d, &Counts::dropped);
      return;
    }
    int ms = conditions_.delayMs;
    if (conditions_.jitterMs > 0) ms += static_cast<int>(random_() % static_cast<uint64_t>(conditions_.jitterMs + 1));
    Pending p{now + std::chrono::milliseconds(ms), order_++, d, link, std::vector<uint8_t>(data, data + size)};
    if (chance_(random_) < conditions_.reorder) {
      held_.push_back(std::move(p));
      return;
    }
    auto at = std::upper_bound(queue_.begin(), queue_.end(), p, [](const Pending& a, const Pending& b) {
      return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    queue_.insert(at, std::move(p));
  }

  void send(const Pending& p) {
    Link& link = *p.link;
    if (link.dead) {
      count(p.direction, &Counts::dropped);
      return;
    }
    const int fd = p.direction == kToHost ? link.hostSocket : datagrams_;
    const sockaddr_in& to = p.direction == kToHost ? hostDatagrams_ : link.joinerDatagrams;
    if (!allowed(to)) {
      count(p.direction, &Counts::dropped);
      return;
    }
    const ssize_t n = ::sendto(fd, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    count(p.direction, n < 0 ? &Counts::dropped : &Counts::forwarded);
    if (n > 0) count(p.direction, &Counts::forwardedBytes, static_cast<uint64_t>(n));
  }

  // Sends what is due; a held datagram goes right after the next one of its
  // direction and link, or alone once it has waited kReorderHoldMs.
  void deliver(Clock::time_point now) {
    while (!queue_.empty() && queue_.front().due <= now) {
      Pending p = std::move(queue_.front());
      queue_.pop_front();
      send(p);
      for (auto it = held_.begin(); it != held_.end(); ++it)
        if (it->direction == p.direction && it->link == p.link && it->due <= now) {
          send(*it);
          count(it->direction, &Counts::reordered);
          held_.erase(it);
          break;
        }
    }
    const auto limit = std::chrono::milliseconds(kReorderHoldMs);
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->due + limit <= now) {
        send(*it);
        it = held_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void readDatagrams(Clock::time_point now) {
    std::array<uint8_t, 2048> buffer{};
    // From joiners, on the relay's own datagram port: the link whose joiner
    // stream port is the sender's port - 1.
    for (int i = 0; i < 256; ++i) {
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t got =
          ::recvfrom(datagrams_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 0) break;
      std::shared_ptr<Link> owner;
      for (const auto& link : links_)
        if (!link->dead && link->joinerDatagrams.sin_addr.s_addr == from.sin_addr.s_addr &&
            link->joinerDatagrams.sin_port == from.sin_port)
          owner = link;
      take(kToHost, owner, buffer.data(), static_cast<size_t>(got), now);
    }
    // From the host, on each link's own socket.
    for (const auto& link : links_) {
      for (int i = 0; i < 256 && !link->dead; ++i) {
        sockaddr_in from{};
        socklen_t n = sizeof from;
        const ssize_t got =
            ::recvfrom(link->hostSocket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0) break;
        if (from.sin_addr.s_addr != hostDatagrams_.sin_addr.s_addr || from.sin_port != hostDatagrams_.sin_port) continue;
        take(kToJoiner, link, buffer.data(), static_cast<size_t>(got), now);
      }
    }
  }

  // Reads what one end sent into the other's buffer; false on an error.
  bool pump(int from, std::string& into, bool& eof) {
    char buffer[16384];
    for (int i = 0; i < 64 && !eof && into.size() < kStreamBuffer; ++i) {
      const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
      if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
        continue;
      }
      if (got == 0) {
        eof = true;
        break;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      return false;
    }
    return true;
  }
  bool flush(int to, std::string& from, Direction d) {
    for (int i = 0; i < 64 && !from.empty(); ++i) {
      const ssize_t sent = ::send(to, from.data(), from.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        count(d, &Counts::streamBytes, static_cast<uint64_t>(sent));
        from.erase(0, static_cast<size_t>(sent));
        continue;
      }
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (sent < 0 && errno == EINTR) continue;
      return false;
    }
    return true;
  }

  void streams() {
    for (const auto& l : links_) {
      Link& link = *l;
      if (link.dead) continue;
      const size_t had = link.toJoiner.size(), hadToHost = link.toHost.size();
      bool ok = pump(link.joinerStream, link.toHost, link.joinerEof) &&
                pump(link.hostStream, link.toJoiner, link.hostEof);
      if (link.toJoiner.size() > had || link.toHost.size() > hadToHost) {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.append(link.toJoiner, had, std::min(link.toJoiner.size() - had, kKeptStream - kept_.size()));
        keptToHost_.append(link.toHost, hadToHost,
                           std::min(link.toHost.size() - hadToHost, kKeptStream - keptToHost_.size()));
      }
      ok = ok && flush(link.hostStream, link.toHost, kToHost) && flush(link.joinerStream, link.toJoiner, kToJoiner);
      countSegments(link.joinerStream, link.joinerSegments, kToHost);
      countSegments(link.hostStream, link.hostSegments, kToJoiner);
      // An end that closed its stream closes the other's once all it sent
      // has been written.
      if (ok && link.joinerEof && link.toHost.empty() && !link.hostShut) {
        ::shutdown(link.hostStream, SHUT_WR);
        link.hostShut = true;
      }
      if (ok && link.hostEof && link.toJoiner.empty() && !link.joinerShut) {
        ::shutdown(link.joinerStream, SHUT_WR);
        link.joinerShut = true;
      }
      if (!ok || (link.hostShut && link.joinerShut)) closeLink(link);
    }
  }

  void run() {
    // A pass waits up to 5 ms and costs some system calls even when all is
    // ready: a thousand passes a millisecond is far more than the deadline
    // lets run, and bounds the loop even if the clock misbehaves.
    const auto life = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - start_).count();
    const int64_t maxPasses = std::max<int64_t>(100000, life * 1000);
    for (int64_t pass = 0; pass < maxPasses && !stopping_; ++pass) {
      const auto now = Clock::now();
      if (now >= deadline_) break;
      std::vector<pollfd> fds;
      fds.push_back({listener_, POLLIN, 0});
      fds.push_back({datagrams_, POLLIN, 0});
      const bool hold = stalled(now);
      for (const auto& link : links_) {
        if (link->dead) continue;
        fds.push_back({link->hostSocket, POLLIN, 0});
        if (hold) continue;
        // An end is read only while the buffer towards the other has room.
        const bool readJoiner = !link->joinerEof && link->toHost.size() < kStreamBuffer;
        const bool readHost = !link->hostEof && link->toJoiner.size() < kStreamBuffer;
        fds.push_back({link->joinerStream, static_cast<short>((readJoiner ? POLLIN : 0) | (link->toJoiner.empty() ? 0 : POLLOUT)), 0});
        fds.push_back({link->hostStream, static_cast<short>((readHost ? POLLIN : 0) | (link->toHost.empty() ? 0 : POLLOUT)), 0});
      }
      int waitMs = 5;
      if (!queue_.empty() || !held_.empty()) waitMs = 1;
      ::poll(fds.data(), fds.size(), waitMs);
      const auto after = Clock::now();
      accept();
      readDatagrams(after);
      if (!stalled(after)) streams();
      deliver(after);
      links_.erase(std::remove_if(links_.begin(), links_.end(), [](const auto& l) { return l->dead; }), links_.end());
    }
    for (const auto& link : links_) closeLink(*link);
    links_.clear();
    queue_.clear();
    held_.clear();
    closeFd(listener_);
    closeFd(datagrams_);
  }

  const Conditions conditions_;
  std::mt19937_64 random_;
  std::uniform_real_distribution<double> chance_{0.0, 1.0};
  sockaddr_in host_{}, hostDatagrams_{};
  int listener_ = -1, datagrams_ = -1, port_ = -1;
  Clock::time_point start_, deadline_;
  std::string kept_, keptToHost_;
  std::vector<std::shared_ptr<Link>> links_;
  std::deque<Pending> queue_;
  std::vector<Pending> held_;
  uint64_t order_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  mutable std::mutex mutex_;
  std::array<Counts, 2> counts_{};
  std::set<std::string> addressed_;
  std::thread thread_;
};

}  // namespace testsupport
