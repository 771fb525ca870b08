/*
 * Keeps one table from window name to maker and optional kind test, and makes windows through it.
 * add fills the table, has and is only query it, and both forms of open end in one lookup. An
 * unknown name is an error only when opening.
 */
#include "mining/seam/WindowOpener.hpp"

#include <map>
#include <string>
#include <utility>

#include "runtime/Throw.hpp"

namespace mining::seam {

namespace {

struct Entry {
  WindowOpener::Maker maker;
  WindowOpener::Test test = nullptr;
};

// Made on first use, so registrations from any object file's start-up find it.
std::map<std::string, Entry, std::less<>>& makers() {
  static std::map<std::string, Entry, std::less<>> m;
  return m;
}

}  // namespace

void WindowOpener::add(std::string_view name, Maker maker, Test test) {
  // The whole entry is replaced, so registering a name again without a test drops the earlier
  // test.
  makers()[std::string(name)] = Entry{std::move(maker), test};
}

bool WindowOpener::is(std::string_view name, const rt::Ref<rt::Object>& o) {
  auto it = makers().find(name);
  return o && it != makers().end() && it->second.test && it->second.test(o.get());
}

bool WindowOpener::has(std::string_view name) { return makers().find(name) != makers().end(); }

rt::Ref<platform::display::DisplayObject> WindowOpener::open(std::string_view name,
                                                             std::initializer_list<rt::Dynamic> args) {
  // The view covers the braced list, which lives until the call returns, so a maker that keeps
  // arguments must copy them.
  return open(name, Args(args.begin(), args.size()));
}

rt::Ref<platform::display::DisplayObject> WindowOpener::open(std::string_view name, Args args) {
  auto it = makers().find(name);
  if (it == makers().end()) throw rt::Throw(rt::Dynamic(rt::String("No window named " + std::string(name))));
  return it->second.maker(args);
}

const rt::Dynamic& WindowOpener::arg(Args args, size_t i) {
  // Static, so the reference returned for a left-out argument stays valid after the call.
  static const rt::Dynamic none;
  return i < args.size() ? args[i] : none;
}

}  // namespace mining::seam
