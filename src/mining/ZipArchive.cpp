#include "mining/ZipArchive.hpp"

#include "runtime/String.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Utf8.hpp"
#include "runtime/io/Zlib.hpp"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

namespace mining {

namespace {

// minizip reads the archive from memory through these callbacks.
struct ZipMemory {
  const uint8_t* data;
  uint64_t size;
  uint64_t pos;
};

voidpf ZCALLBACK zipOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK zipRead(voidpf, voidpf stream, void* buf, uLong n) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t left = m->size - m->pos;
  uLong k = static_cast<uLong>(std::min<uint64_t>(left, n));
  if (k > 0) std::memcpy(buf, m->data + m->pos, k);
  m->pos += k;
  return k;
}

uLong ZCALLBACK zipWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK zipTell(voidpf, voidpf stream) { return static_cast<ZipMemory*>(stream)->pos; }

long ZCALLBACK zipSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<ZipMemory*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? m->pos : m->size;
  if (offset > m->size || base + offset > m->size) return -1;
  m->pos = base + offset;
  return 0;
}

int ZCALLBACK zipClose(voidpf, voidpf) { return 0; }
int ZCALLBACK zipError(voidpf, voidpf) { return 0; }

// The fixed part of a local file header, before its name and extra field.
constexpr uint64_t kLocalHeaderBytes = 30;

bool isLinkEntry(const unz_file_info64& info) {
  const uint32_t host = (info.version >> 8) & 0xFF;
  const uint32_t mode = (info.external_fa >> 16) & 0170000;
  return host == 3 && mode == 0120000;
}

// An entry's name for a message: its bytes read as UTF-8.
std::string shown(const ZipArchive::Entry& e) { return rt::io::Utf8::decode(e.name).std(); }

}  // namespace

void ZipArchive::fail(const std::string& label, const std::string& reason) {
  rt::throwString("Bad archive" + (label.empty() ? std::string() : " " + label) + ": " + reason);
}

rt::Ref<ZipArchive> ZipArchive::open(const rt::Ref<rt::io::Bytes>& bytes, const std::string& label,
                                     const Limits& limits) {
  if (!bytes) fail(label, "no data");
  ZipMemory mem{bytes->ptr(), bytes->size(), 0};
  zlib_filefunc64_def io{};
  io.zopen64_file = zipOpen;
  io.zread_file = zipRead;
  io.zwrite_file = zipWrite;
  io.ztell64_file = zipTell;
  io.zseek64_file = zipSeek;
  io.zclose_file = zipClose;
  io.zerror_file = zipError;
  io.opaque = &mem;
  unzFile zf = unzOpen2_64("memory", &io);
  if (!zf) fail(label, "not a zip file");
  struct Closer {
    unzFile f;
    ~Closer() { unzClose(f); }
  } closer{zf};

  // The end record says how many records follow; the walk below holds to the
  // limit as well, whatever that count claims.
  const uint64_t maxEntries = static_cast<uint64_t>(std::max<int64_t>(limits.entries, 0));
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zf, &global) == UNZ_OK && global.number_entry > maxEntries) fail(label, "too many entries");
  const uint64_t archiveSize = bytes->size();
  std::vector<Entry> entries;
  uint64_t total = 0;
  uint64_t compressedTotal = 0;
  uint64_t nameTotal = 0;
  // The readable entries' ranges, local header to the end of the data: start -> (end, entry).
  std::map<uint64_t, std::pair<uint64_t, size_t>> taken;
  for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
    if (rc != UNZ_OK) fail(label, "damaged directory");
    if (entries.size() >= maxEntries) fail(label, "too many entries");
    unz_file_info64 info{};
    char name[4096];
    if (unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      fail(label, "damaged entry");
    nameTotal += info.size_filename;
    if (nameTotal > static_cast<uint64_t>(std::max<int64_t>(limits.nameBytes, 0))) fail(label, "entry names too long");
    Entry e;
    e.name.assign(name, std::min<size_t>(info.size_filename, sizeof name - 1));
    e.size = info.uncompressed_size;
    e.compressedSize = info.compressed_size;
    e.deflated = info.compression_method == Z_DEFLATED;
    e.link = isLinkEntry(info);
    if (e.size > static_cast<uint64_t>(limits.entryBytes)) fail(label, "entry too large: " + shown(e));
    total += e.size;
    if (total > static_cast<uint64_t>(limits.totalBytes)) fail(label, "contents too large");
    e.readable = (info.compression_method == 0 || e.deflated) && info.size_filename < sizeof name;
    if (e.readable) {
      // Opening the entry raw checks its local header against the directory
      // and gives where its stored bytes begin; nothing is read yet.
      int method = 0;
      int level = 0;
      if (unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK) fail(label, "damaged entry: " + shown(e));
      e.dataStart = unzGetCurrentFileZStreamPos64(zf);
      const int extra = unzGetLocalExtrafield(zf, nullptr, 0);
      unzCloseCurrentFile(zf);
      const uint64_t header = kLocalHeaderBytes + info.size_filename + static_cast<uint64_t>(std::max(extra, 0));
      if (extra < 0 || e.dataStart < header || e.dataStart > archiveSize) fail(label, "damaged entry: " + shown(e));
      e.start = e.dataStart - header;
      if (e.compressedSize > archiveSize - e.dataStart)
        fail(label, "entry runs past the end of the archive: " + shown(e));
      // The ranges taken so far are disjoint, so a new one can only meet the
      // nearest before it or the nearest after it.
      const uint64_t end = e.dataStart + e.compressedSize;
      auto next = taken.lower_bound(e.start);
      if (next != taken.end() && next->first < end)
        fail(label, "entries " + shown(entries[next->second.second]) + " and " + shown(e) + " overlap");
      if (next != taken.begin() && std::prev(next)->second.first > e.start)
        fail(label, "entries " + shown(entries[std::prev(next)->second.second]) + " and " + shown(e) + " overlap");
      taken.emplace(e.start, std::pair{end, entries.size()});
      compressedTotal += e.compressedSize;
      if (compressedTotal > static_cast<uint64_t>(limits.compressedBytes))
        fail(label, "compressed contents too large");
    }
    entries.push_back(std::move(e));
  }
  return rt::make<ZipArchive>(bytes, label, std::move(entries));
}

rt::Ref<rt::io::Bytes> ZipArchive::contents(size_t index) const {
  if (index >= entries_.size() || !entries_[index].readable) return nullptr;
  const Entry& e = entries_[index];
  const uint8_t* p = bytes_->ptr() + e.dataStart;
  const size_t n = static_cast<size_t>(e.compressedSize);
  const size_t size = static_cast<size_t>(e.size);
  // Inflating stops at the claimed size; stored bytes must have it already.
  if (!e.deflated && n != size) rt::throwString(kSizeMismatch);
  rt::Ref<rt::io::Bytes> out = e.deflated
                                   ? rt::io::Bytes::ofData(rt::io::Zlib::inflate(p, n, rt::io::Zlib::Format::Raw, size))
                                   : rt::io::Bytes::ofData(p, n);
  if (out->size() != size) rt::throwString(kSizeMismatch);
  return out;
}

}  // namespace mining
