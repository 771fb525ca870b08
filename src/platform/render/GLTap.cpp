/*
 * One macro list of GL functions yields an index, a name and a trampoline for each entry, and the
 * constructor writes the trampolines into the table. A GL entry is a plain function pointer with
 * no room for context, so the tap in force and the original entries sit in file-level variables.
 * Each trampoline reports to the tap before and after the forwarded call.
 */
#include "platform/render/GLTap.hpp"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace platform::render {

namespace {

GLTap* current = nullptr;
// The entries the tapped table held, which the trampolines forward to.
GL forward;

template <typename T>
double number(T v) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
    return static_cast<double>(v);
  else
    return 0;
}

#define PLATFORM_RENDER_GL_TAP_INDEX(type, member, name) k_##member,
// Both expansions walk the same list, so an index from this enum picks the matching string in
// kNames.
enum Entry : int { PLATFORM_RENDER_GL_FUNCTIONS(PLATFORM_RENDER_GL_TAP_INDEX) kEntries };
#undef PLATFORM_RENDER_GL_TAP_INDEX

#define PLATFORM_RENDER_GL_TAP_NAME(type, member, name) #member,
const char* const kNames[] = {PLATFORM_RENDER_GL_FUNCTIONS(PLATFORM_RENDER_GL_TAP_NAME)};
#undef PLATFORM_RENDER_GL_TAP_NAME

template <typename F, F GL::*Slot, int I>
struct Trampoline;

template <typename R, typename... A, R(GL_APIENTRY* GL::*Slot)(A...), int I>
struct Trampoline<R(GL_APIENTRY*)(A...), Slot, I> {
  static R GL_APIENTRY call(A... a) {
    GLTap* t = current;
    auto f = forward.*Slot;
    // The argument list is built only when recording, and before the clock starts, so this
    // bookkeeping is not counted as GL time.
    if (t) t->__enter(kNames[I], t->recording ? std::vector<double>{number(a)...} : std::vector<double>{});
    const auto start = std::chrono::steady_clock::now();
    if constexpr (std::is_void_v<R>) {
      f(a...);
      if (t) t->__leave(start);
    } else {
      // The result is held so that the time can be added before returning.
      R r = f(a...);
      if (t) t->__leave(start);
      return r;
    }
  }
};

}  // namespace

GLTap::GLTap(GL& table) : table_(table), saved_(table) {
  if (current) throw std::logic_error("A GL table is tapped already");
  current = this;
  // Copied before any entry is replaced; otherwise the trampolines would forward to themselves.
  // Null entries stay null, so a check for a missing function gives the same answer under a tap.
  forward = table;
#define PLATFORM_RENDER_GL_TAP_SET(type, member, name) \
  if (table.member) table.member = &Trampoline<type, &GL::member, k_##member>::call;
  PLATFORM_RENDER_GL_FUNCTIONS(PLATFORM_RENDER_GL_TAP_SET)
#undef PLATFORM_RENDER_GL_TAP_SET
}

GLTap::~GLTap() {
  table_ = saved_;
  current = nullptr;
}

GLTap* GLTap::active() { return current; }

void GLTap::reset() {
  calls.clear();
  count = 0;
  drawCalls = 0;
  inside = std::chrono::nanoseconds{0};
}

std::vector<std::string> GLTap::names() const {
  std::vector<std::string> out;
  out.reserve(calls.size());
  for (const Call& c : calls) out.emplace_back(c.name);
  return out;
}

std::vector<size_t> GLTap::find(const char* name) const {
  std::vector<size_t> out;
  for (size_t i = 0; i < calls.size(); ++i)
    if (std::strcmp(calls[i].name, name) == 0) out.push_back(i);
  return out;
}

void GLTap::__enter(const char* name, std::vector<double>&& args) {
  ++count;
  if (name[0] == 'd' && (std::strcmp(name, "drawArrays") == 0 || std::strcmp(name, "drawElements") == 0)) ++drawCalls;
  if (recording) calls.push_back(Call{name, std::move(args)});
}

void GLTap::__leave(std::chrono::steady_clock::time_point start) { inside += std::chrono::steady_clock::now() - start; }

}  // namespace platform::render
