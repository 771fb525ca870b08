#pragma once
// Builds zip archives byte by byte for the import tests: stored or deflated
// entries, any entry name (also ones a safe reader must refuse), a claimed
// size that differs from the contents, and unix symbolic-link entries.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/io/Bytes.hpp"
#include "runtime/io/Zlib.hpp"

namespace mining::test {

class ZipWriter {
 public:
  struct Options {
    bool deflate = true;
    std::optional<uint32_t> claimedSize;  // the size the directory claims, when not the real one
    bool symlink = false;
  };

  ZipWriter& add(const std::string& name, const std::string& text, Options o) {
    std::vector<uint8_t> data(text.begin(), text.end());
    const uint32_t crc = static_cast<uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
    std::vector<uint8_t> packed =
        o.deflate ? rt::io::Zlib::deflate(data.data(), data.size(), rt::io::Zlib::Format::Raw) : data;
    const uint32_t size = o.claimedSize ? *o.claimedSize : static_cast<uint32_t>(data.size());
    const uint16_t method = o.deflate ? 8 : 0;
    const uint32_t offset = static_cast<uint32_t>(body_.size());
    put32(body_, 0x04034b50);
    put16(body_, 20);
    put16(body_, 0);
    put16(body_, method);
    put32(body_, 0);  // time, date
    put32(body_, crc);
    put32(body_, static_cast<uint32_t>(packed.size()));
    put32(body_, size);
    put16(body_, static_cast<uint16_t>(name.size()));
    put16(body_, 0);
    body_.insert(body_.end(), name.begin(), name.end());
    body_.insert(body_.end(), packed.begin(), packed.end());

    put32(dir_, 0x02014b50);
    put16(dir_, (3 << 8) | 20);  // made on unix
    put16(dir_, 20);
    put16(dir_, 0);
    put16(dir_, method);
    put32(dir_, 0);
    put32(dir_, crc);
    put32(dir_, static_cast<uint32_t>(packed.size()));
    put32(dir_, size);
    put16(dir_, static_cast<uint16_t>(name.size()));
    put32(dir_, 0);  // extra, comment lengths
    put32(dir_, 0);  // disk, internal attributes
    put32(dir_, (o.symlink ? 0120777u : 0100644u) << 16);
    put32(dir_, offset);
    dir_.insert(dir_.end(), name.begin(), name.end());
    ++count_;
    return *this;
  }
  ZipWriter& add(const std::string& name, const std::string& text) { return add(name, text, Options{}); }

  rt::Ref<rt::io::Bytes> bytes() const {
    std::vector<uint8_t> out = body_;
    out.insert(out.end(), dir_.begin(), dir_.end());
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, count_);
    put16(out, count_);
    put32(out, static_cast<uint32_t>(dir_.size()));
    put32(out, static_cast<uint32_t>(body_.size()));
    put16(out, 0);
    return rt::io::Bytes::ofData(std::move(out));
  }

 private:
  static void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
  }
  std::vector<uint8_t> body_, dir_;
  uint16_t count_ = 0;
};

}  // namespace mining::test
