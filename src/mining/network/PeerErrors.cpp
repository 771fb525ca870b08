/*
 * Keeps a per-peer account of message failures in one process-wide map and decides when a peer
 * must go. Both report functions feed `tally` with the same per-code counts but different window
 * fields and limits, while `fold` counts partial refusals separately and touches no window. The
 * caller acts on the returned verdict; nothing here closes a connection.
 */
#include "mining/network/PeerErrors.hpp"

#include <chrono>

#include "runtime/Trace.hpp"

namespace mining::network {

std::map<std::string, PeerErrors::Account>& PeerErrors::accounts() {
  static std::map<std::string, Account> all;
  return all;
}

double PeerErrors::now() {
  if (clock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Creates the account on a peer's first failure.
PeerErrors::Verdict PeerErrors::report(const std::string& peer, int32_t code) {
  Account& a = accounts()[peer];
  return tally(a, code, a.windowStart, a.inWindow, kLimit, peer);
}

// Shares `byCode` with `report`, so a code already reported there is not logged whole again here.
PeerErrors::Verdict PeerErrors::reportPace(const std::string& peer, int32_t code) {
  Account& a = accounts()[peer];
  return tally(a, code, a.paceStart, a.paceInWindow, kPaceLimit, peer);
}

PeerErrors::Verdict PeerErrors::tally(Account& a, int32_t code, double& start, int32_t& in, int32_t limit,
                                      const std::string& peer) {
  Verdict v;
  // An ended peer gets an empty verdict and is no longer counted, which is why `end` is answered
  // once.
  if (a.ended) return v;
  const int64_t n = ++a.byCode[code];
  v.log = n == 1;
  if (n >= 10) {
    // Finds the first power of ten not below n: 100 stops at p = 100 and logs, 50 also stops at
    // 100 and stays silent.
    int64_t p = 10;
    while (p < n) p *= 10;
    if (p == n)
      RT_TRACE(rt::Dynamic(rt::String("Message Error: " + std::to_string(n) + " messages with code " +
                                      std::to_string(code) + " from " + peer + " failed (folded)")));
  }
  const double t = now();
  // The window starts at its first failure and does not slide; a failure later than kWindow
  // seconds opens a new one.
  if (in == 0 || t - start > kWindow) {
    start = t;
    in = 0;
  }
  // With kLimit 64 the 65th failure in a window ends the peer, with kPaceLimit the 641st.
  if (++in > limit) {
    a.ended = true;
    v.end = true;
    RT_TRACE(rt::Dynamic(rt::String("Message Error: " + peer + " sent " + std::to_string(in) +
                                    " failed messages in " + std::to_string(static_cast<int>(kWindow)) +
                                    " s, disconnected")));
  }
  return v;
}

bool PeerErrors::fold(const std::string& peer, int32_t code) {
  const int64_t n = ++accounts()[peer].refusedByCode[code];
  if (n >= 10) {
    int64_t p = 10;
    while (p < n) p *= 10;
    if (p == n)
      RT_TRACE(rt::Dynamic(rt::String("Message Error: " + std::to_string(n) + " messages with code " +
                                      std::to_string(code) + " from " + peer + " refused (folded)")));
  }
  return n == 1;
}

bool PeerErrors::ended(const std::string& peer) {
  // Looked up with find, so that asking about an unknown peer creates no account.
  auto it = accounts().find(peer);
  return it != accounts().end() && it->second.ended;
}

void PeerErrors::forget(const std::string& peer) { accounts().erase(peer); }

void PeerErrors::reset() { accounts().clear(); }

int64_t PeerErrors::count(const std::string& peer, int32_t code) {
  auto it = accounts().find(peer);
  if (it == accounts().end()) return 0;
  auto c = it->second.byCode.find(code);
  return c == it->second.byCode.end() ? 0 : c->second;
}

}  // namespace mining::network
