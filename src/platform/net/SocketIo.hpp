#pragma once
// What the socket classes of this folder share: the outcome of a transfer
// that never waits, switching a descriptor's blocking mode, and a bounded
// wait for readiness.

#include <string>

namespace platform::net {

class SocketIo {
 public:
  // The outcome of one transfer that does not wait.
  enum class Outcome {
    Data,        // bytes were transferred
    WouldBlock,  // nothing ready now; try again later
    End,         // the peer closed its end of the stream
    Oversized,   // a datagram larger than the buffer: consumed and dropped
    Error,       // any other failure (the reason is in errno)
  };

  // Sets or clears O_NONBLOCK; false when the descriptor refused.
  static bool setNonBlocking(int fd, bool on);
  // Waits for `events` on fd for at most `seconds` (capped at a day); 1 ready,
  // 0 time-out, -1 error (errno set). Interruptions by signals wait on.
  static int waitFor(int fd, short events, double seconds);
  // The text of an errno value.
  static std::string reason(int error);
};

}  // namespace platform::net
