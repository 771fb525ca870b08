#pragma once
// The scripted input and the plain helpers that the multiplayer program
// tests and the session benchmark share: the `--input` lines that open the
// multiplayer dialog from the title screen and host a new game or join one
// at 127.0.0.1, keys, typed text and developer-console lines, the host's
// answer to a newcomer, a port pair of the test's own on this machine
// (below the system's ephemeral range, reserved across test processes) and whether a host
// listens there, and readers of the programs' logs and world digests.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace multiplayer_programs {

using Clock = std::chrono::steady_clock;

// Whether the programs run under a sanitizer, which makes them several
// times slower: every wait is longer there (`kSlowdown`).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif
inline constexpr int kSlowdown = kSanitized ? 4 : 1;

// How many times `what` stands in `text` (overlapping finds count).
inline size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The host's answer to a newcomer's question at frame t: "Yes" (left of the
// focused "No") and confirmed in the next frame, so that a question opening
// between the two keys is all but impossible. With no question open it only
// nudges the host's player.
inline std::string answerYes(int t) {
  const std::string a = std::to_string(t), b = std::to_string(t + 1), c = std::to_string(t + 3);
  return a + " key down Left\n" + b + " key up Left\n" + b + " key down Return\n" + c + " key up Return\n";
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The last n bytes of a log, for a failure's message.
inline std::string tail(const std::string& text, size_t n = 3000) {
  return text.size() > n ? text.substr(text.size() - n) : text;
}

// The hash a program printed ("Digest at frame N: HASH"), or empty.
inline std::string digestIn(const std::string& log, int frame) {
  const std::string mark = "Digest at frame " + std::to_string(frame) + ": ";
  const size_t at = log.find(mark);
  return at == std::string::npos ? std::string() : log.substr(at + mark.size(), 16);
}

// The lines of world listing `a` that listing `b` lacks, each after the
// heading (an unindented line) it stands under, creatures left out (they are
// hashed apart), for a failure's message.
inline std::string missingLines(const std::string& a, const std::string& b) {
  auto keyed = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line, heading;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] != ' ') heading = line;
      out.push_back(!line.empty() && line[0] == ' ' ? heading + " |" + line : line);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::string> ka = keyed(a), kb = keyed(b);
  std::vector<std::string> only;
  std::set_difference(ka.begin(), ka.end(), kb.begin(), kb.end(), std::back_inserter(only));
  std::string out;
  for (const std::string& line : only) {
    if (line.rfind("creature", 0) == 0 || out.size() > 3000) continue;
    out += line + "\n";
  }
  return out;
}

inline std::string press(int t, const char* key) {
  return std::to_string(t) + " key down " + key + "\n" + std::to_string(t + 2) + " key up " + key + "\n";
}

inline std::string typed(int t, const std::string& text) { return std::to_string(t) + " text " + text + "\n"; }
// A key held from frame t for `held` frames.
inline std::string hold(int t, const char* key, int held) {
  return std::to_string(t) + " key down " + key + "\n" + std::to_string(t + held) + " key up " + key + "\n";
}

// The developer console (Ctrl+Shift+D) opened at frame t, the line typed in
// pieces (text input delivers at most 31 bytes at a time; no piece starts or
// ends with a space, which the field would drop), run with Return and the
// console closed again; `end`, when given, gets the frame after it all.
inline std::string consoleLine(int t, const std::string& line, int* end = nullptr) {
  auto toggle = [](int at) {
    return std::to_string(at) + " key down Left Ctrl\n" + std::to_string(at) + " key down Left Shift\n" +
           std::to_string(at + 1) + " key down D\n" + std::to_string(at + 3) + " key up D\n" +
           std::to_string(at + 4) + " key up Left Shift\n" + std::to_string(at + 4) + " key up Left Ctrl\n";
  };
  std::string s = toggle(t);
  t += 20;
  for (size_t i = 0; i < line.size(); t += 2) {
    size_t n = 30;
    while (i + n < line.size() && n > 1 && (line[i + n - 1] == ' ' || line[i + n] == ' ')) --n;
    s += std::to_string(t) + " text " + line.substr(i, n) + "\n";
    i += n;
  }
  if (end) *end = t + 25;
  return s + hold(t + 2, "Return", 3) + toggle(t + 20);
}

// From the title screen: two steps right onto "multiplayer", confirmed at
// 160 (the dialog has slid in by 185, its name field focused with the
// offered name selected); "Wren" replaces the name and Return hands the
// focus on to the "public" check box.
inline std::string dialogWithName(const std::string& name) {
  return press(140, "Right") + press(150, "Right") + press(160, "Return") + typed(185, name) + press(195, "Return");
}
inline const std::string kDialogWithNameByKeys = dialogWithName("Wren");

// Down from the check box onto "join", confirmed: with no lobby service the
// address prompt opens, where the address is typed and confirmed.
inline std::string addressThenJoinByKeys(const std::string& address) {
  return press(205, "Down") + press(215, "Return") + typed(235, address) + press(245, "Return");
}

// The appearance window's "ok", seven steps down, confirmed from frame t on.
inline std::string lookConfirmed(int t) {
  std::string s;
  for (int i = 0; i < 7; ++i) s += press(t + 4 * i, "Down");
  return s + press(t + 35, "Return");
}

// Down onto "join", right onto "host", confirmed: the save list opens with
// its first (empty) slot focused; confirming it opens the appearance window,
// whose "ok" is seven steps down; its confirmation at 295 fades to black and
// loads the new game, which then hosts: playing by frame 370.
inline const std::string kHostTheNewGameByKeys =
    kDialogWithNameByKeys + press(205, "Down") + press(215, "Right") + press(225, "Return") + press(250, "Return") +
    lookConfirmed(260);

// A joining player named `name`: the dialog, "join", the host's address.
inline std::string joinAs(const std::string& name) { return dialogWithName(name) + addressThenJoinByKeys("127.0.0.1"); }

// The first port of the range the tests' port pairs come from, and the
// first the system may hand out by itself (the start of its ephemeral range,
// from /proc/sys/net/ipv4/ip_local_port_range; 32768 when unreadable).
inline constexpr int kFirstTestPort = 20000;
inline int firstEphemeralPort() {
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0;
  return in >> low && low > 0 ? low : 32768;
}

// A port pair on 127.0.0.1 for one test's host: TCP port N and the datagram
// port N + 1, both free for TCP and UDP, and N returned (-1 when none is
// left). The pairs lie below the system's ephemeral range, so no connection
// or datagram socket of any program is given one of them by the system in
// the seconds before the host binds it; and each pair is reserved for the
// test process that took it by a lock (flock) on a file of its own under
// the temporary folder ("cragmere-test-ports/N"), held until the process
// ends, so test processes side by side (of this checkout or another) never
// take the same pair. The search walks the range once from a place of the
// process's own.
inline int freePortPair() {
  auto bindable = [](int type, int port) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
  };
  const int end = std::min(firstEphemeralPort(), 65535) - 1;  // N + 1 stays below the ephemeral range
  if (end <= kFirstTestPort + 1) return -1;
  const int pairs = (end - kFirstTestPort) / 2;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec) / "cragmere-test-ports";
  std::filesystem::create_directories(folder, ec);
  // Shared by every user's tests on this machine.
  ::chmod(folder.c_str(), 01777);
  static int taken = 0;  // pairs this process holds
  const int from = static_cast<int>((static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(taken) * 31u) %
                                    static_cast<unsigned>(pairs));
  for (int i = 0; i < pairs; ++i) {
    const int port = kFirstTestPort + 2 * ((from + i) % pairs);
    const std::string lock = (folder / std::to_string(port)).string();
    const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    if (bindable(SOCK_STREAM, port) && bindable(SOCK_DGRAM, port) && bindable(SOCK_STREAM, port + 1) &&
        bindable(SOCK_DGRAM, port + 1)) {
      ++taken;
      return port;  // the lock's descriptor stays open: the pair is this process's until it ends
    }
    ::close(fd);
  }
  return -1;
}

// Whether a program listens on 127.0.0.1 at `port` (a connection is taken,
// then closed at once) and holds the datagram port `port` + 1 (it cannot be
// bound here).
inline bool hostListens(int port) {
  const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool listening = tcp >= 0 && ::connect(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (tcp >= 0) ::close(tcp);
  if (!listening) return false;
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  a.sin_port = htons(static_cast<uint16_t>(port + 1));
  const bool taken = udp >= 0 && ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
  if (udp >= 0) ::close(udp);
  return taken;
}

// Whether a program's port pair at `port` is reachable beyond 127.0.0.1:
// through 127.0.0.2, another address of this machine's loopback range, a
// connection is taken or the datagram port + 1 cannot be bound there. A host
// bound to 127.0.0.1 alone (CRAGMERE_BIND_ADDRESS) is reachable through
// neither; one bound to every interface is reachable through both.
inline bool reachableBeyondLoopbackOne(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
  const bool connected = tcp >= 0 && ::connect(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (tcp >= 0) ::close(tcp);
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  a.sin_port = htons(static_cast<uint16_t>(port + 1));
  const bool taken = udp >= 0 && ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == EADDRINUSE;
  if (udp >= 0) ::close(udp);
  return connected || taken;
}

}  // namespace multiplayer_programs
