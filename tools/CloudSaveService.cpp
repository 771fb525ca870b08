// A local stand-in of the cloud-save web service, for tests and development:
// the four requests the game makes ("login.php", "download_save.php",
// "upload_save.php", "delete_save.php") over plain HTTP on 127.0.0.1 only.
//
//   cloud_save_service --folder DIR [--port N] [--account NAME:PASSWORD]...
//                      [--register] [--delay-ms N] [--drop SCRIPT]... [--list-line TEXT]...
//                      [--idle-exit SECONDS]
//
// --port 0 (the default) takes a free port; the port is printed on the first
// line of standard output as "port N". --account adds an account (also kept
// in DIR/accounts.txt as "name md5" lines, which are read at start);
// --register lets an unknown name sign up at its first sign-in. --delay-ms
// holds every reply that long (a slow service); --drop closes the connection
// without a reply for every request to that script (a dropped reply);
// --list-line adds a line of its own to every sign-in list (a service that
// lists what the game does not know).
// --idle-exit ends the program after that many seconds without a request.
//
// Storage: DIR/<hex of the account name>/slot<n>.data holds the stored text
// of slot n (-1: the settings) and slot<n>.meta its digest and time
// ("md5 seconds"). Every reply is text: "0" for refused, otherwise as the
// game expects (see the game's CloudSaves).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/io/Base64.hpp"
#include "runtime/io/Md5.hpp"
#include "runtime/io/Zlib.hpp"

namespace fs = std::filesystem;

namespace {

// Serves one connection at a time on a single thread: the main loop waits for a client, reads one
// whole request, works out the answer, sends it and closes the connection. Accounts live in a map
// that is loaded at start and written back when one is added, while saves exist only as files and
// are read anew for each request. Because nothing runs in parallel, the map and the files need no
// locks, but a slow request or a reply delay holds up the clients behind it. Options must be
// parsed and accounts loaded before the socket opens.
constexpr size_t kMaxHead = 16 << 10;
constexpr size_t kMaxBody = 96u << 20;

// Written by the signal handlers and read by the main loop, hence a type that a handler may set.
volatile sig_atomic_t stopping = 0;

struct Options {
  fs::path folder;
  int port = 0;
  bool registerUnknown = false;
  int delayMs = 0;
  int idleExit = 0;
  std::set<std::string> drop;
  std::vector<std::string> listLines;
};

std::map<std::string, std::string> accounts;  // name -> md5 of the password
std::set<std::string> sessions;

// The digits are lowercase, which matters because digests are compared as text.
std::string md5Hex(const std::string& s) {
  uint8_t d[16];
  rt::io::Md5::digest(reinterpret_cast<const uint8_t*>(s.data()), s.size(), d);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Turns any name into plain digits, so it can serve as a directory name or a word in a text file:
// "a/b" becomes "612f62".
std::string hexOf(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// A '%' without two hex digits after it is kept as it stands, so "a%20b+c%4" gives "a b c%4".
std::string urlDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// Splits before decoding, so an encoded '&' or '=' stays part of its value. A key without '=' gets
// an empty value, and the last of several equal keys wins.
std::map<std::string, std::string> parseQuery(const std::string& q) {
  std::map<std::string, std::string> out;
  std::stringstream in(q);
  std::string part;
  while (std::getline(in, part, '&')) {
    const size_t eq = part.find('=');
    if (eq == std::string::npos) out[urlDecode(part)] = "";
    else out[urlDecode(part.substr(0, eq))] = urlDecode(part.substr(eq + 1));
  }
  return out;
}

// On failure out keeps its old content; an empty file counts as success.
bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Writes a neighbouring temporary file and renames it over the target, so a failed write leaves
// the earlier content in place. The inner block closes the stream first, which flushes its buffer
// before the rename.
bool writeFile(const fs::path& p, const std::string& data) {
  const fs::path tmp = p.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size()))) return false;
  }
  std::error_code ec;
  fs::rename(tmp, p, ec);
  return !ec;
}

// Names are stored as hex because loadAccounts splits at white space: a name with a space in it
// still reads back as one word.
void saveAccounts(const Options& o) {
  std::string text;
  for (const auto& [name, md5] : accounts) text += hexOf(name) + " " + md5 + "\n";
  writeFile(o.folder / "accounts.txt", text);
}

std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

void loadAccounts(const Options& o) {
  std::string text;
  if (!readFile(o.folder / "accounts.txt", text)) return;
  std::stringstream in(text);
  std::string name, md5;
  while (in >> name >> md5) accounts[unhex(name)] = md5;
}

// Accepts -1 to 9 and rejects trailing characters. File names are built from the parsed number,
// not from the text, so "007" and "7" mean the same slot.
bool slotNumber(const std::string& s, int& n) {
  if (s.empty() || s.size() > 3) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < -1 || v > 9) return false;
  n = static_cast<int>(v);
  return true;
}

std::string randomHex(size_t n) {
  std::vector<uint8_t> b(n);
  if (getrandom(b.data(), n, 0) != static_cast<ssize_t>(n))
    for (auto& x : b) x = static_cast<uint8_t>(std::rand());
  return hexOf(std::string(b.begin(), b.end()));
}

// Starts out as a refusal, so an early return in answer needs no further work.
struct Reply {
  std::string body = "0";
  std::string setCookie;
};

// The service's answer to one request.
Reply answer(const Options& o, const std::string& script, std::map<std::string, std::string> q,
             const std::string& body) {
  Reply r;
  const std::string user = q["user"];
  const std::string pass = q["pass"];
  auto known = accounts.find(user);
  // The client sends the digest of the password, not the password itself, and it must equal the
  // stored text exactly.
  const bool authorised = !user.empty() && known != accounts.end() && known->second == pass;
  // The account "ann" gets the directory "u616e6e".
  const fs::path dir = o.folder / ("u" + hexOf(user));
  if (script == "login.php") {
    if (!authorised) {
      // Sign-up is for unknown names only; a known name with a wrong password is refused here and
      // keeps its digest. 32 is the length of an MD5 digest in hex.
      if (!o.registerUnknown || user.empty() || known != accounts.end() || pass.size() != 32) return r;
      accounts[user] = pass;
      saveAccounts(o);
    }
    const std::string session = randomHex(16);
    sessions.insert(session);
    r.setCookie = "PHPSESSID=" + session + "; path=/; HttpOnly";
    std::string list;
    // A slot is listed only if its meta file can be read, one line each, such as
    // "3:<md5>:1700000000".
    for (int n = -1; n <= 9; ++n) {
      std::string meta;
      if (!readFile(dir / ("slot" + std::to_string(n) + ".meta"), meta)) continue;
      std::stringstream in(meta);
      std::string md5;
      long long time = 0;
      in >> md5 >> time;
      list += std::to_string(n) + ":" + md5 + ":" + std::to_string(time) + "\n";
    }
    for (const std::string& extra : o.listLines) list += extra + "\n";
    r.body = "1\n" + list;
    return r;
  }
  // The requests below carry name and digest themselves and are checked against the accounts each
  // time.
  if (!authorised) return r;
  int slot = 0;
  if (!slotNumber(q["slot"], slot)) return r;
  const fs::path data = dir / ("slot" + std::to_string(slot) + ".data");
  const fs::path meta = dir / ("slot" + std::to_string(slot) + ".meta");
  if (script == "download_save.php") {
    std::string text;
    if (readFile(data, text)) r.body = text;
    return r;
  }
  if (script == "upload_save.php") {
    std::string text = body;
    // A compressed upload holds the raw bytes, but the stored form is their Base64 text: raw "abc"
    // is kept as "YWJj". The digest below is therefore taken over the Base64 text, not over the
    // body received.
    if (q.count("compress") && q["compress"] == "1") {
      try {
        const std::vector<uint8_t> raw = rt::io::Zlib::inflate(reinterpret_cast<const uint8_t*>(body.data()),
                                                               body.size(), rt::io::Zlib::Format::Zlib, kMaxBody);
        text = rt::io::Base64::encode(raw.data(), raw.size()).std();
      } catch (...) {
        return r;
      }
    }
    // A copy that does not match its digest was damaged on the way: refused.
    if (md5Hex(text) != q["md5"]) return r;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const long long now = static_cast<long long>(std::time(nullptr));
    // The data goes first and the meta file only after it succeeded, so a first upload that fails
    // on its data never appears in the sign-in list.
    if (!writeFile(data, text) || !writeFile(meta, q["md5"] + " " + std::to_string(now) + "\n")) return r;
    r.body = "1";
    return r;
  }
  if (script == "delete_save.php") {
    std::error_code ec;
    // Removing a file that does not exist is no error, so deleting an empty slot also answers "1".
    fs::remove(data, ec);
    fs::remove(meta, ec);
    r.body = "1";
    return r;
  }
  return r;
}

// One send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into
// an error return instead of a signal.
bool sendAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    const ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

// Handles one request on fd. A return before the end means no reply at all; the caller closes fd
// in either case.
void serve(const Options& o, int fd) {
  // Each single receive waits at most ten seconds, so a silent client cannot block the loop for
  // good.
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string in;
  char buf[65536];
  size_t headEnd = std::string::npos;
  while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
    if (in.size() > kMaxHead) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    in.append(buf, static_cast<size_t>(n));
  }
  const std::string head = in.substr(0, headEnd);
  // The last receive may have brought the start of the body along; 4 is the length of the
  // blank-line mark.
  std::string body = in.substr(headEnd + 4);
  size_t length = 0;
  {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a header name. The pattern is 17
    // characters long, so the number is read from just behind the colon; without the header the
    // length stays 0.
    const size_t at = lower.find("\r\ncontent-length:");
    if (at != std::string::npos) length = std::strtoull(lower.c_str() + at + 17, nullptr, 10);
  }
  if (length > kMaxBody) return;
  while (body.size() < length) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    body.append(buf, static_cast<size_t>(n));
  }
  body.resize(length);
  const size_t sp1 = head.find(' ');
  const size_t sp2 = head.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return;
  const std::string target = head.substr(sp1 + 1, sp2 - sp1 - 1);
  const size_t qm = target.find('?');
  std::string path = target.substr(0, qm);
  const std::string query = qm == std::string::npos ? "" : target.substr(qm + 1);
  // Only the part after the last '/' counts: "/a/login.php" gives "login.php". Without a '/',
  // rfind returns npos, and adding 1 wraps to 0, which keeps the whole path.
  const std::string script = path.substr(path.rfind('/') + 1);
  if (o.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(o.delayMs));
  // Dropped after the delay but before answer runs, so a dropped upload or deletion changes
  // nothing on disk.
  if (o.drop.count(script)) return;
  const Reply r = answer(o, script, parseQuery(query), body);
  std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
  if (!r.setCookie.empty()) out += "Set-Cookie: " + r.setCookie + "\r\n";
  out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
  sendAll(fd, out);
}

int usage() {
  std::fprintf(stderr,
               "usage: cloud_save_service --folder DIR [--port N] [--account NAME:PASSWORD]... [--register]\n"
               "                          [--delay-ms N] [--drop SCRIPT]... [--list-line TEXT]...\n"
               "                          [--idle-exit SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> added;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i on to the option's value. At the end of the arguments it gives null, which fails the
    // conditions below and ends in usage.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--register") o.registerUnknown = true;
    else if ((a == "--folder") && (v = next())) o.folder = v;
    else if ((a == "--port") && (v = next())) o.port = std::atoi(v);
    else if ((a == "--account") && (v = next())) added.push_back(v);
    else if ((a == "--delay-ms") && (v = next())) o.delayMs = std::atoi(v);
    else if ((a == "--drop") && (v = next())) o.drop.insert(v);
    else if ((a == "--idle-exit") && (v = next())) o.idleExit = std::atoi(v);
    else if ((a == "--list-line") && (v = next())) o.listLines.push_back(v);
    else return usage();
  }
  if (o.folder.empty() || o.port < 0 || o.port > 65535) return usage();
  std::error_code ec;
  fs::create_directories(o.folder, ec);
  loadAccounts(o);
  // Runs after loadAccounts, so a password given here replaces the stored one. The first colon
  // splits: "ann:a:b" is the name "ann" with the password "a:b".
  for (const std::string& acc : added) {
    const size_t colon = acc.find(':');
    if (colon == std::string::npos || colon == 0) return usage();
    accounts[acc.substr(0, colon)] = md5Hex(acc.substr(colon + 1));
  }
  if (!added.empty()) saveAccounts(o);

  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return 1;
  int yes = 1;
  // Lets a restarted service bind the same port while old connections are still winding down.
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
  addr.sin_port = htons(static_cast<uint16_t>(o.port));
  if (::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server, 16) != 0) {
    std::perror("cloud_save_service");
    return 1;
  }
  // With port 0 the system picks the port at bind, so the real number has to be asked for.
  socklen_t len = sizeof addr;
  getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  std::printf("port %d\n", ntohs(addr.sin_port));
  // Output to a pipe is buffered, so without the flush a program waiting for the port line would
  // not see it yet.
  std::fflush(stdout);
  signal(SIGTERM, [](int) { stopping = 1; });
  signal(SIGINT, [](int) { stopping = 1; });
  signal(SIGPIPE, SIG_IGN);
  auto last = std::chrono::steady_clock::now();
  while (!stopping) {
    pollfd p{server, POLLIN, 0};
    // Wakes at least every 200 ms to look at stopping and the idle time.
    const int ready = ::poll(&p, 1, 200);
    if (ready <= 0) {
      if (o.idleExit > 0 && std::chrono::steady_clock::now() - last > std::chrono::seconds(o.idleExit)) break;
      continue;
    }
    const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve(o, fd);
    ::close(fd);
    // Taken after the request is done, so time spent on it or on its delay does not count as idle.
    last = std::chrono::steady_clock::now();
  }
  ::close(server);
  return 0;
}
