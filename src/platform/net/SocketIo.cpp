#include "platform/net/SocketIo.hpp"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace platform::net {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds for poll: rounds up so that a tiny positive time still waits,
// and caps at a day so that huge or infinite settings stay in range.
int pollMillis(double seconds) {
  if (!(seconds > 0)) return 0;
  double ms = std::ceil(std::fmin(seconds, 86400.0) * 1000.0);
  return static_cast<int>(ms);
}

double secondsLeft(Clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - Clock::now()).count();
}

}  // namespace

bool SocketIo::setNonBlocking(int fd, bool on) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

int SocketIo::waitFor(int fd, short events, double seconds) {
  Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::fmin(seconds, 86400.0)));
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, pollMillis(secondsLeft(deadline)));
    if (r > 0) return 1;
    if (r == 0) {
      if (secondsLeft(deadline) > 0) continue;  // woke early: wait out the rest
      return 0;
    }
    if (errno != EINTR) return -1;
  }
}

std::string SocketIo::reason(int error) { return std::strerror(error); }

}  // namespace platform::net
