// libFuzzer target: any bytes as a dropped mod archive, installed the way the
// title screen installs one, with the game's own data kinds loading what it
// installed. Whatever the archive holds, the import must end in a message
// (installed, bad mod or failed import), never a crash, and must write
// nothing outside the import folder: every entry name it accepts is a
// relative path without "..", drive or NUL, and no temporary folder is left.
// An archive the reader accepts has readable entries that share no bytes and
// lie inside it, so reading all of them reads at most the archive's size.
//
// Bounds: the game's own archive, entry and total limits (`Main`'s defaults)
// and listing limits (`ZipArchive`'s: records and name bytes, beyond what an
// input of this size can hold); inputs up to 1 MiB, libFuzzer's largest
// default length, which it takes when a seed is that long:
// fuzz/corpus/zip_import holds such seeds (fuzz/zip_import_seeds.py writes
// them).
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_zip_import_fuzz fuzz/corpus/zip_import -max_total_time=60

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
#include "mining/ZipArchive.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("cragmere-zip-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d / "core");
    std::ofstream(d / "core" / "mod.xml") << "<mod><name>Core</name><init></init></mod>";
    std::ofstream(d / "ui.xml") << "<ui/>";
    return d;
  }();
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ec;
                                 fs::remove_all(dir, ec);
                               }),
                               true);
  (void)cleanup;
  return dir;
}

bool safe(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos || name.find(':') != std::string::npos ||
      name.find('\\') != std::string::npos)
    return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

// The readable entries of an accepted archive, local header to the end of
// the data: inside the archive and pairwise disjoint.
void checkRanges(const mining::ZipArchive& archive, size_t size) {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  for (const mining::ZipArchive::Entry& e : archive.entries()) {
    if (!e.readable) continue;
    if (e.start >= e.dataStart || e.dataStart > size || e.compressedSize > size - e.dataStart) std::abort();
    ranges.emplace_back(e.start, e.dataStart + e.compressedSize);
  }
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first < ranges[i - 1].second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 20)) return -1;
  const fs::path& dir = folder();
  rt::ClassInfo::resetAllStatics();
  orvexfl::Assets::reset();
  std::error_code ec;
  fs::remove_all(dir / "import", ec);
  fs::create_directories(dir / "import");
  {
    std::ofstream out(dir / "drop.zip", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  using orvexfl::adv::ModHandler;
  ModHandler::installScriptHooks();
  ModHandler::coreFile = rt::String((dir / "core" / "mod.xml").string());
  ModHandler::uiFile = rt::String((dir / "ui.xml").string());
  ModHandler::modRoots =
      rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String((dir / "import").string())});
  // The game's data kinds read what the import installed, as at start-up.
  ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
    mining::Main::addActionEntries(a.empty() ? nullptr : a[0].as<rt::DynStringMap>());
    return rt::Dynamic();
  });
  mining::Main::importRoot = rt::String((dir / "import").string() + "/");
  const int32_t answersBefore = mining::Main::dropAnswers;
  try {
    const auto entries = mining::Main::readZip(rt::io::Bytes::ofData(data, size));
    rt::Ref<mining::ZipArchive> archive;
    for (const rt::Ref<rt::Anon>& e : entries->items()) {
      rt::String name = mining::Main::safeEntryName(e);
      if (!name.isNull() && !safe(name.std())) std::abort();
      if (!archive) archive = e->get(rt::Atom("archive")).as<mining::ZipArchive>();
    }
    if (archive) checkRanges(*archive, size);
  } catch (const rt::Throw&) {
  }
  mining::Main::importZip(rt::String((dir / "drop.zip").string()));
  if (mining::Main::dropAnswers == answersBefore) std::abort();  // every import answers
  for (const auto& e : fs::directory_iterator(dir / "import"))
    if (e.path().filename().string().starts_with(".")) std::abort();  // a temporary folder was left
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "core" && e.path().filename() != "import" && e.path().filename() != "ui.xml" &&
        e.path().filename() != "drop.zip")
      std::abort();  // something was written beside the import folder
  rt::ClassInfo::resetAllStatics();
  orvexfl::Assets::reset();
  return 0;
}
