// libFuzzer target: any bytes as the body of an enemy move event received from
// another game. The first byte picks the event (a tile step, a free move or a
// dig); the rest is its body. Reading must give an event or throw a value,
// never crash; an event whose enemy does not resolve (no objects are known
// here) replays nothing.
//
// Built by the `fuzz` preset. Run:
// build/fuzz/fuzz_enemy_move_event_fuzz fuzz/corpus/enemy_move_event -max_total_time=60

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "mining/network/event/EnemyDigTile.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 10) || size < 1) return -1;
  rt::ClassInfo::resetAllStatics();
  using namespace mining::network::event;
  try {
    rt::Ref<ObjectNetworkEvent> e;
    switch (data[0] % 3) {
      case 0: e = rt::make<SetEnemyTile>(); break;
      case 1: e = rt::make<SetEnemyPos>(); break;
      default: e = rt::make<EnemyDigTile>(); break;
    }
    auto body = rt::io::Bytes::ofData(data + 1, size - 1);
    e->read(rt::make<rt::io::BytesInput>(body), {});
    if (e->object) (void)e->run();
  } catch (const rt::Throw&) {
  }
  return 0;
}
