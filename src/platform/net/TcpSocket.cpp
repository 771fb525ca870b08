/*
 * Connects to a host by name or number and then reads and writes under two limits: a time-out for
 * each wait and an optional deadline for the whole exchange. `connect` reads a numeric address
 * directly or hands the name to a detached thread, then tries the addresses found one after
 * another against a single deadline. `readSome` and `writeSome` do the transfers and report
 * outcomes, while `read` and `write` wrap them and turn failures into thrown messages. The
 * descriptor must stay non-blocking, because the limits work only when recv and send return at
 * once.
 */
#include "platform/net/TcpSocket.hpp"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/SocketIo.hpp"
#include "runtime/Throw.hpp"

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

double secondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

int waitFor(int fd, short events, double seconds) { return SocketIo::waitFor(fd, events, seconds); }

void setNonBlocking(int fd) { SocketIo::setNonBlocking(fd, true); }

}  // namespace

TcpSocket::Lookup TcpSocket::lookup = &TcpSocket::systemLookup;

addrinfo* TcpSocket::systemLookup(const std::string& host, const std::string& service) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* list = nullptr;
  int gai = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (gai != 0 || !list) {
    // AI_ADDRCONFIG hides loopback addresses on hosts without another
    // interface; ask once more without it.
    hints.ai_flags = 0;
    list = nullptr;
    gai = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  }
  // The caller owns the list and frees it with freeaddrinfo; a failed lookup gives null.
  return gai == 0 ? list : nullptr;
}

namespace {

// A numeric address needs no lookup and is read at once.
addrinfo* numericAddress(const std::string& host, const std::string& service) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // With both flags getaddrinfo only parses its input and asks no name service, so it can run on
  // the calling thread. A real name fails here and goes on to `lookUpBy`.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  return ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0 ? list : nullptr;
}

// The lookup's answer, shared by the waiting caller and the lookup thread;
// whichever lets go last frees it.
struct PendingLookup {
  // Guards the three fields below. At most one of `finished` and `abandoned` becomes true, and
  // that decides which side has to free the list.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  addrinfo* list = nullptr;
};

// Runs the lookup on a thread of its own and waits for it until the
// deadline. Returns the list (null: no address), or throws "Connection timed
// out" when the deadline comes first; the thread then frees what it gets.
addrinfo* lookUpBy(const std::string& host, const std::string& service, Clock::time_point deadline) {
  auto pending = std::make_shared<PendingLookup>();
  // The function pointer is copied on the caller's thread, and the lambda takes copies of both
  // strings, because the thread may outlive this call and its arguments.
  TcpSocket::Lookup lookup = TcpSocket::lookup;
  std::thread([pending, lookup, host, service] {
    // The lookup runs without the lock; holding it would keep the waiting caller from giving up at
    // its deadline.
    addrinfo* list = lookup(host, service);
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->abandoned) {
      if (list) ::freeaddrinfo(list);
      return;
    }
    pending->list = list;
    pending->finished = true;
    pending->done.notify_one();
  }).detach();
  std::unique_lock<std::mutex> lock(pending->mutex);
  // The predicate is tested under the lock, also once more at the deadline, so an answer stored
  // just in time still counts. Setting `abandoned` under the same lock makes a later answer free
  // itself.
  if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) {
    pending->abandoned = true;
    rt::throwString("Connection timed out");
  }
  // Ownership of the list passes to the caller here; PendingLookup has no destructor that would
  // free it.
  return pending->list;
}

}  // namespace

std::unique_ptr<TcpSocket> TcpSocket::connect(const std::string& host, uint16_t port, double timeoutSeconds) {
  // One deadline serves the lookup and all addresses together: if the lookup takes 3 of 10
  // seconds, 7 remain for connecting. The cap of a day keeps the conversion to clock ticks in
  // range.
  Clock::time_point deadline =
      Clock::now() +
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::fmin(timeoutSeconds, 86400.0)));
  std::string service = std::to_string(port);
  addrinfo* list = host.empty() ? nullptr : numericAddress(host, service);
  if (!list && !host.empty()) list = lookUpBy(host, service, deadline);
  if (!list) rt::throwString("Unable to resolve host: " + host);
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> hold(list, &::freeaddrinfo);

  // Each failed address overwrites this, so the final message carries the reason of the last one
  // tried.
  std::string reason = "no address";
  bool timedOut = false;
  for (addrinfo* a = list; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      reason = std::strerror(errno);
      continue;
    }
    setNonBlocking(fd);
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r != 0 && errno != EINPROGRESS && errno != EINTR) {
      reason = std::strerror(errno);
      ::close(fd);
      continue;
    }
    // A result of 0 means connected at once. Otherwise the attempt is still under way and its
    // outcome is known only after the wait.
    if (r != 0) {
      int w = waitFor(fd, POLLOUT, secondsLeft(deadline));
      if (w == 0) {
        // The deadline is shared, so no time is left for the remaining addresses and the loop
        // ends.
        timedOut = true;
        ::close(fd);
        break;
      }
      int err = 0;
      socklen_t len = sizeof err;
      if (w < 0) err = errno;
      else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err != 0) {
        reason = std::strerror(err);
        ::close(fd);
        continue;
      }
    }
    auto s = std::make_unique<TcpSocket>(fd);
    // Later waits get the full time-out each, not what connecting left over. The connect deadline
    // is not carried over either.
    s->setTimeout(timeoutSeconds);
    return s;
  }
  if (timedOut) rt::throwString("Connection timed out");
  rt::throwString("Unable to connect to " + host + ":" + service + ": " + reason);
}

TcpSocket::TcpSocket(int fd) : fd_(fd) { setNonBlocking(fd_); }

// The clock's maximum stands for no deadline.
bool TcpSocket::pastDeadline() const { return deadline_ != Clock::time_point::max() && Clock::now() >= deadline_; }

double TcpSocket::waitSeconds() const {
  if (deadline_ == Clock::time_point::max()) return timeout_;
  // With a time-out of 30 and a deadline 4 seconds away the wait is 4; once the deadline has
  // passed it is 0, not negative.
  return std::fmin(timeout_, std::fmax(0.0, secondsLeft(deadline_)));
}

TcpSocket::~TcpSocket() {
  if (fd_ >= 0) ::close(fd_);
}

TcpSocket::Io TcpSocket::readSome(uint8_t* out, size_t n, size_t& done) noexcept {
  done = 0;
  for (;;) {
    // Checked before every read, also when data is waiting: the TLS layer
    // reads on by itself through records it skips (warning alerts, hello
    // requests), and a server sending those without pause would otherwise
    // hold the connection past its deadline.
    if (pastDeadline()) return Io::Timeout;
    ssize_t r = ::recv(fd_, out, n, 0);
    if (r > 0) {
      done = static_cast<size_t>(r);
      return Io::Ok;
    }
    if (r == 0) return Io::Eof;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Error;
    if (pastDeadline()) return Io::Timeout;
    int w = waitFor(fd_, POLLIN, waitSeconds());
    if (w == 0) return Io::Timeout;
    if (w < 0) return Io::Error;
  }
}

// Unlike `readSome`, this tries the send before it looks at the deadline, so bytes the system can
// take at once still go out. `done` may be less than n.
TcpSocket::Io TcpSocket::writeSome(const uint8_t* data, size_t n, size_t& done) noexcept {
  done = 0;
  for (;;) {
    ssize_t r = ::send(fd_, data, n, MSG_NOSIGNAL);
    if (r >= 0) {
      done = static_cast<size_t>(r);
      return Io::Ok;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Error;
    if (pastDeadline()) return Io::Timeout;
    int w = waitFor(fd_, POLLOUT, waitSeconds());
    if (w == 0) return Io::Timeout;
    if (w < 0) return Io::Error;
  }
}

size_t TcpSocket::read(uint8_t* out, size_t n) {
  size_t done = 0;
  switch (readSome(out, n, done)) {
    case Io::Ok: return done;
    case Io::Eof: return 0;
    // Both limits end in the same outcome, so the deadline is asked again to choose the message.
    case Io::Timeout: rt::throwString(pastDeadline() ? kDeadlinePassed : "Read timed out");
    case Io::Error: break;
  }
  rt::throwString(std::string("Read failed: ") + std::strerror(errno));
}

// The time-out applies to each step, not to the whole buffer, so a slow peer that keeps taking
// bytes can stretch the call until the deadline, if one is set.
void TcpSocket::write(const uint8_t* data, size_t n) {
  while (n > 0) {
    size_t done = 0;
    switch (writeSome(data, n, done)) {
      case Io::Ok: break;
      case Io::Timeout: rt::throwString(pastDeadline() ? kDeadlinePassed : "Write timed out");
      case Io::Eof:
      case Io::Error: rt::throwString(std::string("Write failed: ") + std::strerror(errno));
    }
    data += done;
    n -= done;
  }
}

}  // namespace platform::net
