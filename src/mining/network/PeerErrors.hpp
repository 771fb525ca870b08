#pragma once
// The message errors of the session's peers, folded so that a peer sending
// malformed or refused events cannot flood the log or stall the frame: the
// host keeps one account per joined user, a joined game one for its host.
//
// The first failure of a peer with a code is reported whole (the caller
// logs "Message Error: ..." with the stack); later ones of that peer and
// code are only counted, with one line at every tenfold count ("Message
// Error: <n> messages with code <c> from <peer> failed (folded)"), so the
// log grows with the logarithm of a flood. A peer with more than kLimit
// failures within kWindow seconds is ended: `report` answers `end` once
// (the caller fails the connection with kReason, logged as "Message Error:
// <peer> sent <n> failed messages in <w> s, disconnected"), and every later
// message of that peer is dropped unread (`ended`) until the peer is
// forgotten (its departure, a new session).

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace mining::network {

class PeerErrors {
 public:
  static constexpr int32_t kLimit = 64;
  static constexpr double kWindow = 10;
  // The connection-error key a flooding peer is ended with.
  static constexpr const char* kReason = "bad_ver";

  struct Verdict {
    // Report this failure whole.
    bool log = false;
    // End the peer's connection now.
    bool end = false;
  };

  // One failed message of `peer` with `code` (-1: none read).
  static Verdict report(const std::string& peer, int32_t code);
  // One message of `peer` refused by a rate bound alone (the sender was
  // quicker than a player's actions make it): folded as the failures are,
  // but counted in a window of its own whose limit is `kPaceLimit`, so that
  // a quick honest game is never ended with the failures of a hostile one,
  // while a game that keeps sending past every bound still is.
  static Verdict reportPace(const std::string& peer, int32_t code);
  static constexpr int32_t kPaceLimit = 10 * kLimit;
  // One change of a peer's event that this game refused in whole or in
  // part while the event itself was taken (a gift cut to what the player
  // can carry): counted per peer and code apart from the failures, with
  // the same tenfold count lines ("... refused (folded)"), never ending the
  // peer. True for the first, which the caller logs whole.
  static bool fold(const std::string& peer, int32_t code);
  // Whether the peer was ended for its failures.
  static bool ended(const std::string& peer);
  // The peer left: its account starts afresh.
  static void forget(const std::string& peer);
  // A new session: every account starts afresh.
  static void reset();
  // The failures counted for the peer and code.
  static int64_t count(const std::string& peer, int32_t code);

  // Seconds of a steady clock; tests step it.
  static inline double (*clock)() = nullptr;

 private:
  struct Account {
    std::map<int32_t, int64_t> byCode;
    std::map<int32_t, int64_t> refusedByCode;
    double windowStart = 0;
    int32_t inWindow = 0;
    double paceStart = 0;
    int32_t paceInWindow = 0;
    bool ended = false;
  };
  static std::map<std::string, Account>& accounts();
  // Folds the failure of `code` (its first is logged whole) and counts it
  // in the window (`start`, `in`) against `limit`.
  static Verdict tally(Account& a, int32_t code, double& start, int32_t& in, int32_t limit, const std::string& peer);
  static double now();
};

}  // namespace mining::network
