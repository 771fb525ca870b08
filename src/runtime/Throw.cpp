#include "runtime/Throw.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rt {

StackTrace StackTrace::capture(int skip) {
  StackTrace t;
  void* buf[128];
  int n = ::backtrace(buf, 128);
  for (int i = skip; i < n; ++i) t.frames_.push_back(buf[i]);
  return t;
}

namespace {
// "rt::Foo::bar(int) const" -> "rt.Foo.bar"
std::string dottedName(const char* demangled) {
  std::string s(demangled);
  // File-local functions live in an anonymous namespace; the trace names
  // them as if they had none.
  static constexpr std::string_view anonymous = "(anonymous namespace)::";
  for (size_t at = s.find(anonymous); at != std::string::npos; at = s.find(anonymous, at))
    s.erase(at, anonymous.size());
  // Cut the parameter list (the first '(' outside template brackets).
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (c == '(' && depth == 0) {
      s.resize(i);
      break;
    }
  }
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      out.push_back('.');
      ++i;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}
// The program exports no symbols of its own (a lean dynamic symbol table
// keeps start-up cheap), so its functions are named from the full symbol
// table in the executable file, read through elfutils the first time a trace
// is described. Libraries loaded after that first look, and anything the
// file's table does not cover, are named from their exported symbols.
class Symbolizer {
 public:
  static Symbolizer& instance() {
    static Symbolizer s;
    return s;
  }

  // The mangled name of the function holding `address`, or null.
  // Names are kept per address (copied: a look-up may answer in a buffer it
  // reuses): a look-up in the file's table takes milliseconds, and a failure
  // repeated in a loop asks for the same addresses again and again. Once
  // kMaxKnown addresses are kept, others are looked up each time.
  const char* name(void* address) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = known_.find(address); it != known_.end()) return it->second.empty() ? nullptr : it->second.c_str();
    const char* found = lookUp(address);
    if (known_.size() >= kMaxKnown) return found;
    const std::string& kept = known_.emplace(address, found ? std::string(found) : std::string()).first->second;
    return kept.empty() ? nullptr : kept.c_str();
  }

 private:
  static constexpr size_t kMaxKnown = 1 << 16;

  const char* lookUp(void* address) {
    if (dwfl_) {
      Dwfl_Module* module = dwfl_addrmodule(dwfl_, reinterpret_cast<Dwarf_Addr>(address));
      if (module) {
        const char* n = dwfl_module_addrname(module, reinterpret_cast<Dwarf_Addr>(address));
        if (n && *n) return n;
      }
    }
    Dl_info info;
    if (::dladdr(address, &info) && info.dli_sname) return info.dli_sname;
    return nullptr;
  }


 private:
  Symbolizer() {
    callbacks_.find_elf = dwfl_linux_proc_find_elf;
    callbacks_.find_debuginfo = dwfl_standard_find_debuginfo;
    callbacks_.debuginfo_path = nullptr;
    dwfl_ = dwfl_begin(&callbacks_);
    if (!dwfl_) return;
    if (dwfl_linux_proc_report(dwfl_, ::getpid()) != 0 || dwfl_report_end(dwfl_, nullptr, nullptr) != 0) {
      dwfl_end(dwfl_);
      dwfl_ = nullptr;
    }
  }
  ~Symbolizer() {
    if (dwfl_) dwfl_end(dwfl_);
  }

  std::mutex mutex_;
  Dwfl_Callbacks callbacks_{};
  Dwfl* dwfl_ = nullptr;
  std::unordered_map<void*, std::string> known_;  // "": no name
};

}  // namespace

std::vector<std::string> StackTrace::describe() const {
  std::vector<std::string> out;
  for (void* f : frames_) {
    // Return addresses point after the call; one byte back names the caller
    // even when the call was its last instruction (calls of noreturn functions).
    const char* mangled = Symbolizer::instance().name(static_cast<char*>(f) - 1);
    if (!mangled) continue;
    int status = 0;
    char* dm = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    out.push_back(dottedName(status == 0 && dm ? dm : mangled));
    std::free(dm);
  }
  return out;
}

Throw::Throw(Dynamic value, int skip) : value_(std::move(value)), stack_(StackTrace::capture(skip)) {}

const char* Throw::what() const noexcept {
  if (text_.empty()) {
    try {
      text_ = value_.toString().std();
    } catch (...) {
      text_ = "thrown value";
    }
  }
  return text_.c_str();
}

void throwValue(const Dynamic& v) { throw Throw(v, 3); }
void throwString(const String& s) { throw Throw(Dynamic(s), 3); }
void throwString(const char* s) { throw Throw(Dynamic(String(s)), 3); }
void throwNullReference() { throw Throw(Dynamic(String(kNullObjectReference)), 3); }
void throwInvalidCast() { throw Throw(Dynamic(String(kInvalidCast)), 3); }
void throwNullFunction() { throw Throw(Dynamic(String(kNullFunctionPointer)), 3); }

Dynamic caughtValue(std::exception_ptr e) {
  if (!e) return Dynamic();
  try {
    std::rethrow_exception(e);
  } catch (const Throw& t) {
    return t.value();
  } catch (const std::exception& x) {
    return Dynamic(String(x.what()));
  } catch (...) {
    return Dynamic(String("Unknown exception"));
  }
}

Dynamic currentExceptionValue() { return caughtValue(std::current_exception()); }

StackTrace currentExceptionStack() {
  try {
    throw;
  } catch (const Throw& t) {
    return t.stack();
  } catch (...) {
    return StackTrace();
  }
}

}  // namespace rt
