#pragma once
// A tiny HTTP test server on 127.0.0.1 (ephemeral port, never any other
// address). A background thread accepts at most `maxConnections` clients,
// reads each request (head, then a body of its Content-Length) and hands the
// socket to the test's handler, which writes whatever reply the test needs,
// raw. Every wait is bounded: accept gives up after `lifetime` seconds and
// the destructor stops the thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testnet {

struct ReceivedRequest {
  std::string head;  // request line and headers, up to the empty line
  std::string body;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(int fd, const ReceivedRequest& request, LoopbackServer& server)>;

  // `readRequest` false hands the socket over before reading anything (TLS tests).
  explicit LoopbackServer(Handler handler, int maxConnections = 1, double lifetime = 20, bool readRequest = true)
      : handler_(std::move(handler)), readRequest_(readRequest) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, maxConnections, lifetime] { serve(maxConnections, lifetime); });
  }

  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    ::close(listener_);
  }

  uint16_t port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<ReceivedRequest> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  // For handlers that hold a connection open: waits until the server stops
  // or `seconds` pass; true when it stopped.
  bool waitForStop(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_; });
  }

  static void sendAll(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
      ssize_t r = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
      if (r <= 0) return;
      off += static_cast<size_t>(r);
    }
  }

 private:
  bool stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
  }

  void serve(int maxConnections, double lifetime) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(lifetime);
    for (int n = 0; n < maxConnections && !stopped();) {
      if (std::chrono::steady_clock::now() > deadline) return;
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++n;
      ReceivedRequest req;
      if (!readRequest_ || read(fd, req)) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          requests_.push_back(req);
        }
        handler_(fd, req, *this);
      }
      ::close(fd);
    }
  }

  // Reads the head and a Content-Length body, giving up after 5 s of silence.
  static bool read(int fd, ReceivedRequest& out) {
    std::string data;
    size_t headEnd = std::string::npos;
    size_t want = 0;
    for (;;) {
      if (headEnd == std::string::npos) {
        headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          out.head = data.substr(0, headEnd);
          std::string lower = out.head;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          size_t cl = lower.find("\r\ncontent-length:");
          if (cl != std::string::npos) want = std::stoul(lower.substr(cl + 17));
        }
      }
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) {
        out.body = data.substr(headEnd + 4, want);
        return true;
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      char buf[4096];
      ssize_t r = ::recv(fd, buf, sizeof buf, 0);
      if (r <= 0) return false;
      data.append(buf, static_cast<size_t>(r));
    }
  }

  Handler handler_;
  bool readRequest_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::vector<ReceivedRequest> requests_;
};

// A handler that sends one fixed reply and closes.
inline LoopbackServer::Handler reply(std::string raw) {
  return [raw = std::move(raw)](int fd, const ReceivedRequest&, LoopbackServer&) { LoopbackServer::sendAll(fd, raw); };
}

}  // namespace testnet
