#pragma once
// A stand-in desktop portal for the tests: starts a private session bus
// (dbus-daemon) and, on a thread of its own, owns the portal's name on it
// and answers FileChooser's OpenFile and SaveFile as a real portal does
// (the request's path from the caller's name and handle_token, then the
// Response signal on it), with the answers the test queued; with none
// queued a request stays open until it is closed. It records what each
// call asked. Every wait is bounded.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace filedialogstest {

class StandInPortal {
 public:
  struct Seen {
    std::string method, parent, title, token, currentName;
    bool modal = false;
    bool hasCurrentName = false;
    std::vector<std::string> filterNames, patterns;
  };
  struct Answer {
    uint32_t response = 0;
    std::vector<std::string> uris;
  };

  // With `ownName` false the bus runs without a portal on it.
  explicit StandInPortal(bool ownName = true);
  ~StandInPortal();
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;

  // Empty when the bus could not be started (`error` says why).
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

  void answer(Answer a);
  std::vector<Seen> seen();
  int closed();

 private:
  void serve(void* connection);

  pid_t daemon_ = -1;
  std::string address_, error_, folder_;
  std::thread thread_;
  std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<Seen> seen_;
  int closed_ = 0;
  bool stop_ = false;
};

}  // namespace filedialogstest
