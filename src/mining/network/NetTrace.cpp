/*
 * Turns network events and local tile changes into text lines gathered in one static buffer. The
 * hooks test the flag, `record` or `changed` formats the line, `append` enforces the size limit
 * and `close` writes the whole buffer at once. Nothing here takes a lock, so the shared state
 * relies on being used from a single thread.
 */
#include "mining/network/NetTrace.hpp"

#include <cstdio>
#include <ctime>

#include "mining/network/TilePos.hpp"
#include "mining/network/event/AreaNetworkEvent.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/StructureNetworkEvent.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/Area.hpp"

namespace mining::network {

bool NetTrace::on_ = false;
std::string NetTrace::path_;
std::string NetTrace::buffer_;
uint64_t NetTrace::dropped_ = 0;

int64_t NetTrace::nowMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Whole seconds are widened before scaling: 2 s and 5500 ns give 2000005.
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool NetTrace::open(const std::string& path) {
  if (on_) close();
  // Opening for writing also empties a file already at this path.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  path_ = path;
  buffer_.clear();
  buffer_.reserve(1u << 20);
  dropped_ = 0;
  on_ = true;
  return true;
}

bool NetTrace::close() {
  if (!on_) return true;
  on_ = false;
  // Added directly rather than through `append`, so the count still gets in when the buffer is
  // full.
  if (dropped_ > 0) buffer_ += "# dropped " + std::to_string(dropped_) + "\n";
  bool ok = false;
  if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
    ok = std::fwrite(buffer_.data(), 1, buffer_.size(), f) == buffer_.size();
    // `fclose` stands first so that the file is closed even after a short write; an error while
    // flushing also counts as failure.
    ok = std::fclose(f) == 0 && ok;
  }
  // Swapping with an empty string gives the memory back, which `clear` need not do.
  std::string().swap(buffer_);
  return ok;
}

void NetTrace::append(const char* line, int length) {
  if (length <= 0) return;
  // A line that does not fit is dropped whole, never cut; a shorter one after it may still be
  // kept.
  if (buffer_.size() + static_cast<size_t>(length) > kMaxBytes) {
    ++dropped_;
    return;
  }
  buffer_.append(line, static_cast<size_t>(length));
}

void NetTrace::changed(int32_t area, int32_t x, int32_t y, int32_t layer, int32_t value) {
  if (!on_) return;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%lld change %d tile %d %d %d %d %d\n",
                              static_cast<long long>(nowMicros()), event::TileBatchEvent::CODE, area, x, y, layer,
                              value);
  append(line, n);
}

void NetTrace::sent(const event::NetworkEvent& e) {
  if (on_) record("send", e);
}

void NetTrace::applied(const event::NetworkEvent& e) {
  if (on_) record("apply", e);
}

void NetTrace::skipped(const event::NetworkEvent& e) {
  if (on_) record("skip", e);
}

void NetTrace::record(const char* kind, const event::NetworkEvent& e) {
  // Read once, so every cell of a batch carries the same time.
  const long long now = static_cast<long long>(nowMicros());
  const int code = e.getCode();
  char line[160];
  if (const auto* batch = dynamic_cast<const event::TileBatchEvent*>(&e)) {
    const int area = batch->area ? batch->area->__id : -1;
    if (!batch->tiles) return;
    for (const rt::Ref<TilePos>& pos : batch->tiles->items()) {
      if (!pos) continue;
      append(line, std::snprintf(line, sizeof line, "%lld %s %d tile %d %d %d %d %d\n", now, kind, code, area, pos->x,
                                 pos->y, pos->layer, pos->tile));
    }
    return;
  }
  int n = 0;
  // The first matching type decides the form of the line.
  if (const auto* s = dynamic_cast<const event::StructureNetworkEvent*>(&e))
    n = std::snprintf(line, sizeof line, "%lld %s %d structure %d\n", now, kind, code, s->__id);
  else if (const auto* o = dynamic_cast<const event::ObjectNetworkEvent*>(&e))
    n = std::snprintf(line, sizeof line, "%lld %s %d object %d\n", now, kind, code, o->__id);
  else if (const auto* a = dynamic_cast<const event::AreaNetworkEvent*>(&e))
    n = std::snprintf(line, sizeof line, "%lld %s %d area %d\n", now, kind, code, a->area ? a->area->__id : -1);
  else
    n = std::snprintf(line, sizeof line, "%lld %s %d\n", now, kind, code);
  append(line, n);
}

}  // namespace mining::network
