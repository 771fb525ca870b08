// libFuzzer target: any bytes as the reliable messages a hostile host sends a
// joining game while it logs in (the mod list, the answer to the name, the
// player list, area records, the end marker and events), read by the joining
// side's LoginReader. Reading must give a step for every message and never
// crash; the world's bounds hold after every message (at most one record past
// the most a world has, which breaks the bound; at most the world's size
// inflated and waiting), a breach leaves nothing waiting, ids come out once,
// and the record and player bytes handed on lie within what was inflated.
// What the records hold is read by their own targets (area_read,
// player_record).
//
// Input: a run of messages, each a u16 length (little-endian) and that many
// bytes, the last one taking what is left. Bit 15 of a length set means the
// main thread is behind: records wait (next without room) until a message
// without it comes. A message whose first byte is 0xDF after its length is
// deflated before it is taken (so inputs reach the records past the zlib
// check), the rest as it is.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_login_reader_fuzz fuzz/corpus/login_reader -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/network/LoginReader.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

using mining::network::LoginReader;
using Kind = LoginReader::Step::Kind;

void check(bool ok) {
  if (!ok) std::abort();
}

// The step's bytes: its start within them.
void checkStep(const LoginReader::Step& s, std::set<std::string>& ids) {
  check(s.start <= s.bytes.size());
  check(s.bytes.size() <= LoginReader::kMaxRecord);
  if (s.kind == Kind::Record) check(ids.insert(s.text).second);
}

void checkBounds(const LoginReader& r, const LoginReader::Step& s) {
  check(r.records() <= LoginReader::kMaxAreas + 1);
  check(r.worldBytes() <= LoginReader::kMaxWorld);
  check(r.waitingBytes() <= LoginReader::kMaxWorld);
  if (s.kind == Kind::Breach) check(r.waiting() == 0 && r.waitingBytes() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16)) return -1;
  LoginReader reader;
  std::set<std::string> ids;
  bool broken = false;
  for (size_t at = 0; at < size && !broken;) {
    size_t n = size - at;
    bool behind = false;
    if (n >= 2) {
      const size_t word = static_cast<size_t>(data[at] | (data[at + 1] << 8));
      behind = (word & 0x8000) != 0;
      n = std::min(word & 0x7FFF, size - at - 2);
      at += 2;
    }
    std::vector<uint8_t> m(data + at, data + at + n);
    at += n;
    if (!m.empty() && m[0] == 0xDF)
      m = rt::io::Zlib::deflate(m.data() + 1, m.size() - 1, rt::io::Zlib::Format::Zlib);
    LoginReader::Step s = reader.take(std::move(m));
    checkStep(s, ids);
    checkBounds(reader, s);
    broken = s.kind == Kind::Breach;
    while (!broken) {
      std::optional<LoginReader::Step> next = reader.next(!behind);
      if (!next) break;
      checkStep(*next, ids);
      checkBounds(reader, *next);
      broken = next->kind == Kind::Breach;
    }
  }
  return 0;
}
