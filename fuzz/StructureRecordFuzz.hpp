#pragma once
// The shared body of the structure record fuzzers: the input's first byte picks a readable save version (11 to
// 81), the second whether ids are read, the rest are structure records. Reading makes structures or throws a
// value (a record cut short), never crashes; every structure read must have a definition, pass the fuzzer's own
// check, and write a current record that reads back into a structure writing the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace fuzz {

inline std::vector<uint8_t> structureRecord(const rt::Ref<mining::structure::Structure>& s) {
  auto out = rt::make<rt::io::BytesOutput>();
  mining::structure::Structure::save(s, out);
  return out->data();
}

// `define` registers the definitions the records name (after every reset); `check` returns false for a structure
// read in a state its definition cannot have.
template <typename Define, typename Check>
int readStructureRecords(const uint8_t* data, size_t size, Define define, Check check) {
  using mining::structure::Structure;
  if (!accept(size, 1 << 16) || size < 2) return -1;
  rt::ClassInfo::resetAllStatics();
  define();
  const int32_t version = 11 + data[0] % 71;
  mining::world::Area::__WRITE_IDS = (data[1] & 1) != 0;
  std::vector<rt::Ref<Structure>> made;
  auto onLoaded = rt::fn([&](rt::Ref<Structure> s) { made.push_back(s); });
  auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data + 2, size - 2));
  try {
    for (int guard = 0; guard < 4096 && Structure::load(in, version, rt::Dynamic(onLoaded)); ++guard) {
    }
  } catch (const rt::Throw&) {
    // Cut short or unreadable: what was made so far stays.
  }
  for (const rt::Ref<Structure>& s : made) {
    if (!s || !s->info || !check(s)) std::abort();
    const std::vector<uint8_t> first = structureRecord(s);
    if (first.empty()) continue;  // left out (a payload too large to frame)
    rt::Ref<Structure> back;
    auto again = rt::fn([&](rt::Ref<Structure> b) { back = b; });
    if (!Structure::load(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, rt::Dynamic(again)) ||
        !back)
      std::abort();
    if (structureRecord(back) != first) std::abort();
  }
  mining::world::Area::__WRITE_IDS = false;
  rt::ClassInfo::resetAllStatics();
  return 0;
}

}  // namespace fuzz
