#include "runtime/Throw.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>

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
}  // namespace

std::vector<std::string> StackTrace::describe() const {
  std::vector<std::string> out;
  for (void* f : frames_) {
    Dl_info info;
    // Return addresses point after the call; one byte back names the caller
    // even when the call was its last instruction (calls of noreturn functions).
    if (!::dladdr(static_cast<char*>(f) - 1, &info) || !info.dli_sname) continue;
    int status = 0;
    char* dm = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    out.push_back(dottedName(status == 0 && dm ? dm : info.dli_sname));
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
