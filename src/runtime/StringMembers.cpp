/*
 * Serves the members of string values by name from one table that maps an Atom to a plain function
 * and its argument count. get() wraps an entry in a function bound to the string, while call()
 * runs the entry at once without making a function object. "length" is a value, not a method, so
 * it stays outside the table: get() and has() check for it separately, and call() reports it as
 * not found.
 */
#include "runtime/StringMembers.hpp"

#include <unordered_map>

#include "runtime/ArrayBase.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/RunBudget.hpp"

namespace rt {

namespace {

using Method = Dynamic (*)(const String&, Args);

// Keeps a null argument apart from 0, so the caller can pick its own default.
std::optional<int32_t> optInt(Args a, size_t i) {
  const Dynamic& d = arg(a, i);
  if (d.isNull()) return std::nullopt;
  return d.toInt();
}

// A string result costs the current run a step per 64 bytes made (its
// memory is charged where strings are made).
Dynamic produced(String s) {
  RunBudget::chargeWork(s.byteLength());
  return Dynamic(std::move(s));
}

// Members that walk or copy the text charge the current run's budget.
const std::unordered_map<Atom, std::pair<Method, int>>& methods() {
  // Built on first use. The lambdas capture nothing, so they convert to plain Method pointers, and
  // the table is never deleted, so it stays usable while other statics are destroyed.
  static const auto* table = new std::unordered_map<Atom, std::pair<Method, int>>{
      {Atom("charAt"), {[](const String& s, Args a) -> Dynamic { return s.charAt(arg(a, 0).toInt()); }, 1}},
      {Atom("charCodeAt"),
       {[](const String& s, Args a) -> Dynamic {
          auto c = s.charCodeAtOpt(arg(a, 0).toInt());
          // Outside the text the script gets null, so a real character with code 0 can be told
          // apart.
          return c ? Dynamic(*c) : Dynamic();
        },
        1}},
      {Atom("indexOf"),
       {[](const String& s, Args a) -> Dynamic {
          RunBudget::chargeWork(s.byteLength());
          return s.indexOf(arg(a, 0).toString(), optInt(a, 1).value_or(0));
        },
        2}},
      {Atom("lastIndexOf"),
       {[](const String& s, Args a) -> Dynamic {
          RunBudget::chargeWork(s.byteLength());
          // Without a start the search begins at the end of the text, hence the largest index as
          // default.
          return s.lastIndexOf(arg(a, 0).toString(), optInt(a, 1).value_or(INT32_MAX));
        },
        2}},
      {Atom("split"),
       {[](const String& s, Args a) -> Dynamic {
          RunBudget::chargeWork(s.byteLength());
          auto parts = s.split(arg(a, 0).toString());
          // Charged as soon as the number of parts is known, before the array is filled.
          RunBudget::chargeItems(static_cast<int64_t>(parts.size()), sizeof(Dynamic), 2);  // each part is a new string
          auto arr = make<Array<Dynamic>>();
          for (auto& p : parts) arr->push(Dynamic(p));
          return Dynamic(arr);
        },
        1}},
      {Atom("substr"), {[](const String& s, Args a) -> Dynamic { return produced(s.substr(arg(a, 0).toInt(), optInt(a, 1))); }, 2}},
      {Atom("substring"),
       {[](const String& s, Args a) -> Dynamic { return produced(s.substring(arg(a, 0).toInt(), optInt(a, 1))); }, 2}},
      {Atom("toLowerCase"), {[](const String& s, Args) -> Dynamic { return produced(s.toLowerCase()); }, 0}},
      {Atom("toUpperCase"), {[](const String& s, Args) -> Dynamic { return produced(s.toUpperCase()); }, 0}},
      {Atom("toString"), {[](const String& s, Args) -> Dynamic { return s; }, 0}},
  };
  return *table;
}

const Atom kLength("length");

// Placeholder class so that strings have a class record for Std.is and names.
class StringClass : public Object {
 public:
  static String fromCharCode(int32_t c) { return String::fromCharCode(c); }
  RT_CLASS(StringClass)
};

}  // namespace

RT_REGISTER(StringClass, "String", Object)
void StringClass::__reflect(ClassBuilder<StringClass>& b) { b.staticMethod("fromCharCode", &StringClass::fromCharCode); }

Dynamic StringMembers::get(const String& s, Atom name) {
  if (name == kLength) return Dynamic(s.length());
  auto& t = methods();
  auto it = t.find(name);
  if (it == t.end()) return Dynamic();
  Method m = it->second.first;
  // The closure copies s and so holds its own reference, which lets the function outlive the
  // string value it was read from.
  return Dynamic(nativeFunction([s, m](Args a) { return m(s, a); }, it->second.second));
}

bool StringMembers::has(Atom name) { return name == kLength || methods().count(name) > 0; }

Dynamic StringMembers::call(const String& s, Atom name, Args args, bool* found) {
  auto& t = methods();
  auto it = t.find(name);
  // A null result alone does not mean an unknown name, since charCodeAt outside the text returns
  // null too; found tells the two apart.
  if (found) *found = it != t.end();
  return it == t.end() ? Dynamic() : it->second.first(s, args);
}

const ClassInfo* StringMembers::classInfo() { return &StringClass::__staticClass(); }

}  // namespace rt
