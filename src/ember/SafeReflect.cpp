/*
 * Rewrites the names scripts use before they reach rt::Reflect, so a name holding a reserved text
 * is looked up under its changed form. The string calls escape on each use, while escapeAtom
 * answers for interned names from one table that all threads share under a lock. Both ask
 * needsEscape first and hand back a name that needs no change.
 */
#include "ember/SafeReflect.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace ember {

namespace {

// Replaces every occurrence of `from` in `s`, left to right, without overlaps.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // `from` must not be empty, or a match would never move i on. A match is skipped whole, so
    // "___" with "__" turned into "uu" gives "uu_".
    if (s.compare(i, from.size(), from) == 0) {
      out.append(to);
      i += from.size();
    } else {
      out.push_back(s[i]);
      ++i;
    }
  }
  return out;
}

// The order matters: the first two steps can put an underscore beside one already there, and the
// last step then catches the pair. "_window" becomes "__win" and ends as "uuwin".
std::string escapeText(std::string_view name) {
  std::string a = replaceAll(name, "application", "_app");
  std::string b = replaceAll(a, "window", "_win");
  return replaceAll(b, "__", "uu");
}

}  // namespace

bool SafeReflect::needsEscape(std::string_view s) noexcept {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    switch (s[i]) {
      case '_':
        if (i + 1 < n && s[i + 1] == '_') return true;
        break;
      case 'w':
        // compare cuts its range at the end of the text, so a short tail such as "win" is a plain
        // mismatch.
        if (s.compare(i, 6, "window") == 0) return true;
        break;
      case 'a':
        if (s.compare(i, 11, "application") == 0) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

rt::String SafeReflect::escape(const rt::String& name) {
  if (name.isNull() || !needsEscape(name.view())) return name;
  return rt::String(escapeText(name.view()));
}

rt::Atom SafeReflect::escapeAtom(rt::Atom name) {
  // Tested ahead of the lock, so names that need no change never wait for it.
  if (!needsEscape(name.view())) return name;
  // Atoms live forever, so the escaped form is computed once per name.
  static std::mutex lock;
  static std::unordered_map<rt::Atom, rt::Atom> cache;
  std::lock_guard<std::mutex> g(lock);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  const std::string text = escapeText(name.view());
  rt::Atom out{std::string_view(text)};
  cache.emplace(name, out);
  return out;
}

rt::Dynamic SafeReflect::field(const rt::Dynamic& o, const rt::String& name) {
  return rt::Reflect::field(o, rt::Atom(escape(name)));
}

rt::Dynamic SafeReflect::getProperty(const rt::Dynamic& o, const rt::String& name) {
  return rt::Reflect::getProperty(o, rt::Atom(escape(name)));
}

bool SafeReflect::hasField(const rt::Dynamic& o, const rt::String& name) {
  return rt::Reflect::hasField(o, rt::Atom(escape(name)));
}

void SafeReflect::setField(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v) {
  rt::Reflect::setField(o, rt::Atom(escape(name)), v);
}

void SafeReflect::setProperty(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v) {
  rt::Reflect::setProperty(o, rt::Atom(escape(name)), v);
}

// A listed name such as "a__b" handed back to field is looked up as "auub".
rt::Ref<rt::Array<rt::String>> SafeReflect::fields(const rt::Dynamic& o) {
  return rt::make<rt::Array<rt::String>>(rt::Reflect::fields(o));
}

RT_REGISTER(SafeReflect, "com.tamsinvoll.ember.SafeReflect", rt::Object)
void SafeReflect::__reflect(rt::ClassBuilder<SafeReflect>& b) {
  b.staticMethod("escape", &SafeReflect::escape)
      .staticMethod("field", &SafeReflect::field)
      .staticMethod("getProperty", &SafeReflect::getProperty)
      .staticMethod("hasField", &SafeReflect::hasField)
      .staticMethod("setField", &SafeReflect::setField)
      .staticMethod("setProperty", &SafeReflect::setProperty)
      .staticMethod("fields", &SafeReflect::fields);
}

}  // namespace ember
