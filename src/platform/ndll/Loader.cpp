/*
 * Finds and opens extension libraries and wraps their primitives as function values.
 * `Loader::load` gets the library from `open`, which keeps a table of those already loaded, then
 * asks the matching export for the primitive's address. The function value it returns captures
 * that address and the argument count, and each call goes through `callPrimitive`, which converts
 * arguments and answer inside a handle scope. A library receives the resolver before any of its
 * primitives is looked up.
 */
#include "platform/ndll/Loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ndll/HostValues.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace platform::ndll {

std::vector<std::string> Loader::searchFolders;

namespace {

// Libraries loaded so far, by base name; they stay loaded for the life of
// the process (their primitives may be held anywhere).
std::unordered_map<std::string, void*>& libraries() {
  // Allocated once and never deleted, so the table is not destroyed during program exit.
  static auto* m = new std::unordered_map<std::string, void*>();
  return *m;
}

std::string programFolder() {
  char path[PATH_MAX];
  // `readlink` does not end the text with a zero byte; reading one byte less than the array holds
  // leaves room to add it.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  return std::filesystem::path(path).parent_path().string();
}

// Built anew for each search, so a folder added to `searchFolders` counts for every library not
// loaded yet.
std::vector<std::string> folders() {
  std::vector<std::string> out;
  if (std::string p = programFolder(); !p.empty()) out.push_back(p);
  out.insert(out.end(), Loader::searchFolders.begin(), Loader::searchFolders.end());
  out.emplace_back(".");
  return out;
}

void* open(const std::string& name) {
  // Only names that passed the check below are ever entered in the table, so a hit needs no check
  // of its own.
  if (auto it = libraries().find(name); it != libraries().end()) return it->second;
  // A base name is a plain name: anything that could reach another folder is refused.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." ||
      name == "..")
    return nullptr;
  for (const std::string& folder : folders()) {
    for (const std::string& file : {name + ".so", name + ".ndll", "lib" + name + ".so"}) {
      const std::filesystem::path path = std::filesystem::path(folder) / file;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      // RTLD_NOW makes a library with unresolved functions fail here, where the search can go on,
      // instead of in the middle of a later call; RTLD_LOCAL keeps its symbols from resolving
      // those of other libraries.
      void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!lib) continue;
      auto setLoader = reinterpret_cast<ext_set_loader>(dlsym(lib, "hx_set_loader"));
      if (!setLoader) {
        dlclose(lib);
        continue;
      }
      setLoader(&HostValues::resolve);
      // Only success is recorded: a name that was not found is searched for again at the next
      // `load`.
      libraries().emplace(name, lib);
      return lib;
    }
  }
  return nullptr;
}

using P0 = ext_value (*)();
using P1 = ext_value (*)(ext_value);
using P2 = ext_value (*)(ext_value, ext_value);
using P3 = ext_value (*)(ext_value, ext_value, ext_value);
using P4 = ext_value (*)(ext_value, ext_value, ext_value, ext_value);
using P5 = ext_value (*)(ext_value, ext_value, ext_value, ext_value, ext_value);

// Calls a primitive of `count` arguments with the game's values: each becomes
// a handle of this call's scope, released when it returns or throws.
rt::Dynamic callPrimitive(void* fn, int32_t count, rt::Args args) {
  HostValues::Scope scope;
  ext_value a[5] = {};
  // Arguments the caller left out become null and surplus ones are ignored: a primitive of 3
  // called with 2 values gets null as its third.
  for (int32_t i = 0; i < count; ++i) a[i] = HostValues::handle(i < static_cast<int32_t>(args.size()) ? args[i] : rt::Dynamic());
  ext_value r = nullptr;
  switch (count) {
    case 0: r = reinterpret_cast<P0>(fn)(); break;
    case 1: r = reinterpret_cast<P1>(fn)(a[0]); break;
    case 2: r = reinterpret_cast<P2>(fn)(a[0], a[1]); break;
    case 3: r = reinterpret_cast<P3>(fn)(a[0], a[1], a[2]); break;
    case 4: r = reinterpret_cast<P4>(fn)(a[0], a[1], a[2], a[3]); break;
    // This is the case of five arguments, since `load` refuses counts outside 0 to 5.
    default: r = reinterpret_cast<P5>(fn)(a[0], a[1], a[2], a[3], a[4]); break;
  }
  // The answer is copied out of its cell before `scope` ends and empties that cell.
  return HostValues::value(r);
}

}  // namespace

rt::Dynamic Loader::load(const rt::String& library, const rt::String& name, int32_t argCount) {
  void* lib = open(std::string(library.view()));
  if (!lib) rt::throwString(rt::String("Could not load module ") + library);
  const std::string exportName = std::string(name.view()) + "__" + std::to_string(argCount);
  // A count of 6 skips the lookup and ends in the same "Could not find primitive" error as an
  // absent export.
  auto exportFn = argCount >= 0 && argCount <= 5 ? reinterpret_cast<void* (*)()>(dlsym(lib, exportName.c_str()))
                                                 : nullptr;
  void* primitive = exportFn ? exportFn() : nullptr;
  if (!primitive) rt::throwString(rt::String("Could not find primitive " + exportName));
  return rt::Dynamic(rt::nativeFunction(
      [primitive, argCount](rt::Args args) { return callPrimitive(primitive, argCount, args); }, argCount));
}

}  // namespace platform::ndll
