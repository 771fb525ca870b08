#pragma once
// Two connected in-process ends of a connection, for tests and benchmarks of
// the network transport: each end's datagrams queue in the other end's
// inbox in the order sent, and its stream bytes in the other's stream
// buffer. Nothing is delivered from inside a send; the reader takes what has
// queued. Datagram buffers keep their room once grown, so steady traffic
// allocates nothing.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "orvex/network/ISocket.hpp"

namespace support {

class MemorySocketPair {
 public:
  class End : public orvex::network::ISocket {
   public:
    bool sendReliable(std::span<const uint8_t> bytes, int pos, int len) override {
      if (!connected_ || !peer_->connected_) return false;
      peer_->stream_.insert(peer_->stream_.end(), bytes.begin() + pos, bytes.begin() + pos + len);
      return true;
    }
    bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) override {
      if (!connected_) return false;
      ++sent;
      sentBytes += len;
      if (!peer_->connected_) return true;
      peer_->push(bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(len)));
      return true;
    }
    int readReliable(std::span<uint8_t> buffer) override {
      const size_t n = std::min(buffer.size(), stream_.size());
      std::copy_n(stream_.begin(), n, buffer.begin());
      stream_.erase(stream_.begin(), stream_.begin() + static_cast<std::ptrdiff_t>(n));
      return static_cast<int>(n);
    }
    int readUnreliable(std::span<uint8_t> buffer) override {
      if (count_ == 0) return 0;
      std::vector<uint8_t>& slot = ring_[head_];
      const size_t n = std::min(buffer.size(), slot.size());
      std::copy_n(slot.begin(), n, buffer.begin());
      head_ = (head_ + 1) % ring_.size();
      --count_;
      return static_cast<int>(n);
    }
    bool isConnected() override { return connected_; }
    void close() override { connected_ = false; }

    // Datagrams waiting to be read.
    size_t waiting() const { return count_; }
    // Datagrams and bytes this end has sent.
    int64_t sent = 0;
    int64_t sentBytes = 0;

   private:
    friend class MemorySocketPair;
    void push(std::span<const uint8_t> bytes) {
      if (count_ == ring_.size()) {
        std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
        head_ = 0;
        ring_.emplace_back();
      }
      ring_[(head_ + count_) % ring_.size()].assign(bytes.begin(), bytes.end());
      ++count_;
    }
    End* peer_ = nullptr;
    bool connected_ = true;
    std::vector<std::vector<uint8_t>> ring_;
    size_t head_ = 0;
    size_t count_ = 0;
    std::vector<uint8_t> stream_;
  };

  MemorySocketPair() {
    a.peer_ = &b;
    b.peer_ = &a;
  }
  MemorySocketPair(const MemorySocketPair&) = delete;
  MemorySocketPair& operator=(const MemorySocketPair&) = delete;

  End a;
  End b;
};

}  // namespace support
