// Goal: a list of 100 mods reaches the game in under 2 ms. The bridge
// converts a `veskarGetAllMods__4` answer of 100 fully filled mods (texts in
// every field, a logo, a submitter with an avatar, a modfile, three tags) into
// the game's records inside the processing call; the timed part is one
// request and the processing call that answers it, through the program's
// native-extension loader, against this build's mod-service library.
#include <benchmark/benchmark.h>

#if defined(CRAGMERE_MODIO_DOUBLE)

#include <filesystem>
#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/mods/Veskar.hpp"
#include "modio/modio_test.h"
#include "platform/ndll/Loader.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace {

// Measures one mod-list request from the call to the callback, using an answer built by hand.
// `prim` looks up a native function by name and argument count, and the benchmark fetches three:
// init, request and process. The answer is a C structure of raw pointers into local vectors, which
// are filled once and left alone while the loop runs. The callback stores the length of the list
// it gets, and the final check reads that.
rt::Dynamic prim(const char* base, int n) {
  return platform::ndll::Loader::load(mining::mods::Veskar::ndll_name, rt::String(base), n);
}

void VeskarModList(benchmark::State& state) {
  modioTestReset();
  std::vector<std::string> texts;
  // The reserve keeps `texts` from reallocating. A short string such as "tag 0" may keep its
  // characters inside the string object, so a move would leave the pointers from `keep` dangling.
  // Needed are 3 tags plus 28 texts for each of 100 mods, 2803 in all, below the 4000 reserved.
  texts.reserve(100 * 40);
  auto keep = [&texts](std::string s) {
    texts.push_back(std::move(s));
    return texts.back().data();
  };
  std::vector<ModioTag> tags(3);
  for (int t = 0; t < 3; ++t) tags[t] = ModioTag{1600000000 + t, keep("tag " + std::to_string(t))};
  std::vector<ModioMod> mods(100);
  for (int i = 0; i < 100; ++i) {
    ModioMod& m = mods[i];
    std::string n = std::to_string(i);
    m.id = i + 1;
    m.game_id = 42;
    m.status = 1;
    m.visible = 1;
    m.date_added = m.date_updated = m.date_live = 1600000000 + i;
    for (char** f : {&m.homepage_url, &m.name, &m.name_id, &m.summary, &m.description, &m.description_plaintext,
                     &m.metadata_blob, &m.profile_url, &m.logo.filename, &m.logo.original, &m.logo.thumb_320x180,
                     &m.logo.thumb_640x360, &m.logo.thumb_1280x720, &m.submitted_by.username,
                     &m.submitted_by.name_id, &m.submitted_by.timezone, &m.submitted_by.language,
                     &m.submitted_by.profile_url, &m.submitted_by.avatar.filename, &m.submitted_by.avatar.original,
                     &m.submitted_by.avatar.thumb_50x50, &m.submitted_by.avatar.thumb_100x100, &m.modfile.filename,
                     &m.modfile.version, &m.modfile.virustotal_hash, &m.modfile.changelog,
                     &m.modfile.download.binary_url, &m.modfile.filehash.md5})
      *f = keep("mod text " + n + " with a plausible length of words");
    m.submitted_by.id = 7;
    m.modfile.id = 1000 + i;
    m.modfile.mod_id = m.id;
    m.modfile.filesize = 123456;
    // Every mod points at the same three tags, so `tags` must not be resized from here on.
    m.tags_array = tags.data();
    m.tags_array_size = 3;
  }
  ModioTestAnswer answer{};
  answer.code = 200;
  answer.result_count = answer.result_limit = answer.result_total = 100;
  answer.mods = mods.data();
  answer.mods_size = 100;
  modioTestSetAnswer("modioGetAllMods", &answer);

  // The counts match the arguments passed below: four, four and none.
  rt::Dynamic init = prim("veskarInit", 4), getAllMods = prim("veskarGetAllMods", 4), process = prim("veskarProcess", 0);
  std::string root = (std::filesystem::temp_directory_path() / "veskar_bench").string();
  rt::callFunction(init, {rt::Dynamic(1), rt::Dynamic(42), rt::Dynamic(rt::String("k")), rt::Dynamic(rt::String(root.c_str()))});
  int32_t received = 0;
  rt::Dynamic callback(rt::nativeFunction(
      [&received](rt::Args a) {
        // The list is the second argument. `received` starts at 0, so the check also fails if the
        // callback never runs.
        received = a[1].as<rt::DynArray>()->length();
        return rt::Dynamic();
      },
      2));
  // Boxed once, outside the loop, to keep this work out of the timing.
  rt::Dynamic sort(1), limit(100), offset(0);
  for (auto _ : state) {
    rt::callFunction(getAllMods, {sort, limit, offset, callback});
    rt::callFunction(process, {});
    modioTestClearLog();
  }
  bench::require(state, received == 100, "the callback received no list of 100 mods");
  // Runs while `answer` and the vectors behind it are still alive.
  modioTestReset();
  std::error_code ec;
  // With `ec` passed, a failed removal is ignored instead of throwing.
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(VeskarModList)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
