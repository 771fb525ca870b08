#pragma once
// A zip archive held in memory, read through minizip. Opening it walks the
// central directory once and checks every entry whose bytes can be read
// (stored or deflated, with a whole name) without copying any of them: its
// local header must agree with the directory, its data must end inside the
// archive, and no two such entries may share bytes (the range from an
// entry's local header to the end of its data intersects no other entry's).
// So the readable entries together never claim more than the archive holds,
// however many directory records name the same bytes. An entry's contents
// are made only when asked for, one entry at a time. The listing itself is
// bounded too (entries and the bytes of their names), so a directory of
// millions of tiny records cannot make a listing of gigabytes.
//
// Every refusal throws "Bad archive <label>: <reason>" ("Bad archive:
// <reason>" without a label).

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/io/Bytes.hpp"

namespace mining {

class ZipArchive : public rt::Object {
 public:
  // Far more entries and name bytes than any mod has; each listed entry
  // costs a few hundred bytes beside its name.
  static constexpr int64_t kMaxEntries = 65536;
  static constexpr int64_t kMaxNameBytes = int64_t{16} << 20;

  struct Limits {
    int64_t entryBytes;       // the inflated size one entry may claim
    int64_t totalBytes;       // the inflated sizes of all entries together
    int64_t compressedBytes;  // the stored sizes of all readable entries together
    int64_t entries = kMaxEntries;      // directory records
    int64_t nameBytes = kMaxNameBytes;  // the names of all records together, as stored
  };

  struct Entry {
    std::string name;             // the name's bytes as stored (cut at 4095 bytes)
    uint64_t size = 0;            // the inflated size the directory claims
    uint64_t compressedSize = 0;  // the stored size the directory claims
    uint64_t start = 0;           // where its local header begins (readable entries)
    uint64_t dataStart = 0;       // where its stored bytes begin (readable entries)
    bool deflated = false;
    bool link = false;      // a unix symbolic link
    bool readable = false;  // stored or deflated with a whole name: contents() can read it
  };

  // Lists and checks the archive's entries; throws on a damaged or oversized
  // archive and on entries that share bytes.
  static rt::Ref<ZipArchive> open(const rt::Ref<rt::io::Bytes>& bytes, const std::string& label,
                                  const Limits& limits);

  ZipArchive(rt::Ref<rt::io::Bytes> bytes, std::string label, std::vector<Entry> entries)
      : bytes_(std::move(bytes)), label_(std::move(label)), entries_(std::move(entries)) {}

  const std::vector<Entry>& entries() const { return entries_; }
  const std::string& label() const { return label_; }
  // The entry's contents: its stored bytes, inflated when deflated, which
  // must come to the size the directory claims (inflating stops there: more
  // throws "Decompressed data too large", less or a stored entry of another
  // size kSizeMismatch). Null for an entry that is not readable.
  rt::Ref<rt::io::Bytes> contents(size_t index) const;
  static constexpr const char* kSizeMismatch = "Archive entry size does not match its contents";

  // "Bad archive <label>: <reason>".
  [[noreturn]] static void fail(const std::string& label, const std::string& reason);

 private:
  rt::Ref<rt::io::Bytes> bytes_;
  std::string label_;
  std::vector<Entry> entries_;
};

}  // namespace mining
