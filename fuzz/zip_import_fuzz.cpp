// libFuzzer target: any bytes as a dropped mod archive, installed the way the
// title screen installs one. Whatever the archive holds, the import must end
// in a message (installed, bad mod or failed import), never a crash, and must
// write nothing outside the import folder: every entry name it accepts is a
// relative path without "..", drive or NUL, and no temporary folder is left.
//
// Bounds: archives up to 64 KiB, inflated entries up to 1 MiB each.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_zip_import_fuzz fuzz/corpus/zip -max_total_time=60

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.hpp"
#include "mining/Main.hpp"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, 1 << 16)) return -1;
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
  mining::Main::importRoot = rt::String((dir / "import").string() + "/");
  mining::Main::maxEntryBytes = 1 << 20;
  mining::Main::maxTotalBytes = 4 << 20;
  int messages = 0;
  mining::Main::onDropMessage = rt::nativeFunction([&messages](rt::Args) {
    ++messages;
    return rt::Dynamic();
  });
  mining::Main::onReplacePrompt = rt::nativeFunction([](rt::Args a) {
    rt::callFunction(a[1], {});
    return rt::Dynamic();
  });
  try {
    const auto entries = mining::Main::readZip(rt::io::Bytes::ofData(data, size));
    for (const rt::Ref<rt::Anon>& e : entries->items()) {
      rt::String name = mining::Main::safeEntryName(e);
      if (!name.isNull() && !safe(name.std())) std::abort();
    }
  } catch (const rt::Throw&) {
  }
  mining::Main::importZip(rt::String((dir / "drop.zip").string()));
  if (messages < 1) std::abort();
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
