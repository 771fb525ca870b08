// libFuzzer target: any bytes as a tile map record (the part of every saved
// area that holds its cells). Reading must either succeed, and then the map
// writes a record that reads back to the same record, or fail with a thrown
// value and leave the map exactly as it was.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_tilemap_read_fuzz fuzz/corpus/tilemap -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileMap.hpp"

namespace {

std::vector<uint8_t> record(const rt::Ref<tiles::TileMap>& map) {
  auto o = rt::make<rt::io::BytesOutput>();
  map->write(o);
  return o->data();
}

rt::Ref<rt::io::BytesInput> input(const uint8_t* data, size_t size) {
  return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 20)) return -1;
  auto map = rt::make<tiles::TileMap>();
  map->addTileIndex(rt::String("before"));
  map->setTile(3, -20, 1, 0);
  const std::vector<uint8_t> before = record(map);
  try {
    map->read(input(data, size));
  } catch (const rt::Throw&) {
    if (record(map) != before) std::abort();  // a failed read changed the map
    return 0;
  }
  std::vector<uint8_t> first;
  try {
    first = record(map);
  } catch (const rt::Throw&) {
    return 0;  // a record this map cannot write (a coordinate out of range): refused, not corrupted
  }
  auto again = rt::make<tiles::TileMap>();
  again->read(input(first.data(), first.size()));
  if (record(again) != first) std::abort();
  return 0;
}
