// libFuzzer target: any bytes as a packed archive file. Loading must either
// register entries that all lie inside the file, or reject the archive with
// the "Bad archive" error and register nothing; reading every registered
// entry must give exactly its range's bytes.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_archive_fuzz fuzz/corpus/archive -max_total_time=60

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvexfl/Assets.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    std::atexit([] { std::remove(("/tmp/cragmere-archive-fuzz-" + std::to_string(::getpid())).c_str()); });
    return "/tmp/cragmere-archive-fuzz-" + std::to_string(::getpid());
  }();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  orvexfl::Assets::reset();
  try {
    orvexfl::Assets::loadArchive(rt::String(path));
  } catch (const rt::Throw& t) {
    if (t.value().toString().std().rfind("Bad archive ", 0) != 0) std::abort();
    if (orvexfl::Assets::assets && orvexfl::Assets::assets->size() != 0) std::abort();  // half loaded
    return 0;
  }
  if (!orvexfl::Assets::assets) return 0;
  for (const rt::String& key : orvexfl::Assets::assets->keys()) {
    rt::Ref<orvexfl::Asset> a = orvexfl::Assets::assets->get(key);
    if (a->start < 0 || a->end < a->start || static_cast<size_t>(a->end) > size) std::abort();
    rt::Ref<rt::io::Bytes> bytes = a->readAll();
    if (static_cast<int32_t>(bytes->size()) != a->end - a->start) std::abort();
  }
  return 0;
}
