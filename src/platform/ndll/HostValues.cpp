/*
 * Implements the value operations that native extensions call, on top of a stack of cells that
 * hold the program's values. An extension gets operation addresses from `resolve`, which looks
 * names up in a table built from the published list. Operations turn handles into values with
 * `HostValues::value` and wrap results with `HostValues::handle`, which takes cells from one
 * shared stack. A `Scope` remembers the stack's height and cuts it back when it ends, so scopes
 * have to end in the reverse order of their start.
 */
#include "platform/ndll/HostValues.hpp"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace platform::ndll {

namespace {

// Stack handles and root slots are both pointers to this type, so the same cast reads either one.
struct Cell {
  rt::Dynamic v;
};

constexpr size_t kChunk = 256;

// The handle stack: chunks of cells, reused and never freed (they are reached
// from this static, so leak checks see them as held).
struct Stack {
  // Holds pointers to chunks, so growing the vector moves the pointers and not the cells; handles
  // already given out stay valid.
  std::vector<Cell*> chunks;
  size_t used = 0;

  Cell* take() {
    // A chunk is added only when all existing ones are full: with one chunk, the 257th cell finds
    // 256 == 256 and adds the second.
    if (used == chunks.size() * kChunk) chunks.push_back(new Cell[kChunk]);
    // With 300 cells in use, the next is cell 44 of chunk 1 (300 / 256 = 1, remainder 44).
    Cell* c = &chunks[used / kChunk][used % kChunk];
    ++used;
    return c;
  }
  // Works down from the top to `mark`, overwriting each cell with null so that the stack stops
  // holding its value; the chunks stay for reuse.
  void release(size_t mark) {
    while (used > mark) {
      --used;
      chunks[used / kChunk][used % kChunk].v = rt::Dynamic();
    }
  }
};

Stack& stack() {
  static Stack* s = new Stack();
  return *s;
}

size_t& rootCount() {
  static size_t n = 0;
  return n;
}

Cell* cell(ext_value h) { return reinterpret_cast<Cell*>(h); }
rt::Atom atom(ext_field f) { return rt::Atom::fromData(static_cast<const rt::StringData*>(f)); }

rt::Dynamic callWith(ext_value fn, std::initializer_list<ext_value> args) {
  // Four places are enough because the callers, `val_call0` to `val_call3`, pass three arguments
  // at most; longer lists go through `val_callN`.
  rt::Dynamic list[4];
  size_t n = 0;
  for (ext_value a : args) list[n++] = HostValues::value(a);
  return rt::callFunction(HostValues::value(fn), rt::Args(list, n));
}

// The value operations, in the published list's order.
int val_type(ext_value h) {
  const rt::Dynamic v = HostValues::value(h);
  switch (v.kind()) {
    case rt::Kind::Null: return EXT_NULL;
    case rt::Kind::Bool: return EXT_BOOL;
    case rt::Kind::Int: return EXT_INT;
    case rt::Kind::Float:
    // The interface has no 64-bit integer kind, so an Int64 is reported as a float.
    case rt::Kind::Int64: return EXT_FLOAT;
    case rt::Kind::String: return EXT_STRING;
    case rt::Kind::Object: break;
  }
  switch (v.object()->__kind()) {
    case rt::ObjKind::Array: return EXT_ARRAY;
    case rt::ObjKind::Function: return EXT_FUNCTION;
    case rt::ObjKind::Enum: return EXT_ENUM;
    case rt::ObjKind::Class: return EXT_CLASS;
    default: return EXT_OBJECT;
  }
}
int val_fun_nargs(ext_value h) {
  auto f = HostValues::value(h).as<rt::Function>();
  // A value that is not a function also answers -1, so -1 alone does not prove that it can be
  // called.
  return f ? f->arity() : -1;
}
bool val_bool(ext_value h) {
  const rt::Dynamic v = HostValues::value(h);
  // No conversion takes place: the integer 1 reads as false here, since only a real Bool can
  // answer true.
  return v.kind() == rt::Kind::Bool && v.toBool();
}
int val_int(ext_value h) { return HostValues::value(h).toInt(); }
double val_float(ext_value h) { return HostValues::value(h).toFloat(); }
double val_number(ext_value h) { return HostValues::value(h).toFloat(); }
const char* val_string(ext_value h) {
  if (!h) return nullptr;
  // Bound to the cell itself, because `HostValues::value` returns a copy that would end with this
  // function while the caller still holds the pointer.
  const rt::Dynamic& v = cell(h)->v;  // the cell keeps the text alive
  return v.isString() ? v.rawString().c_str() : nullptr;
}
int val_strlen(ext_value h) {
  const rt::Dynamic v = HostValues::value(h);
  // Counts bytes, not characters, the same unit `alloc_string_len` takes.
  return v.isString() ? static_cast<int>(v.rawString().view().size()) : 0;
}
// The field key is the atom's own string data, which `atom` turns back into an atom; a null name
// is keyed as the empty name.
ext_field val_id(const char* name) { return rt::Atom(name ? name : "").data(); }
ext_value val_field(ext_value object, ext_field field) {
  rt::Object* o = HostValues::value(object).object();
  if (!o) return nullptr;
  try {
    return HostValues::handle(o->__get(atom(field), true));
  } catch (...) {
    return nullptr;  // a field the object does not have reads as null
  }
}
int val_array_size(ext_value array) {
  auto a = HostValues::value(array).as<rt::ArrayBase>();
  return a ? a->length() : 0;
}
ext_value val_array_i(ext_value array, int index) {
  auto a = HostValues::value(array).as<rt::ArrayBase>();
  // An index outside the array reads as null, which the caller cannot tell from a stored null.
  if (!a || index < 0 || index >= a->length()) return nullptr;
  return HostValues::handle(a->getDyn(index));
}
void hx_fail(const char* message, const char* file, int line) {
  rt::throwString(rt::String(std::string(message ? message : "") + " (" + (file ? file : "?") + ":" +
                             std::to_string(line) + ")"));
}
ext_value alloc_null() { return nullptr; }
ext_value alloc_bool(bool b) { return HostValues::handle(rt::Dynamic(b)); }
ext_value alloc_int(int i) { return HostValues::handle(rt::Dynamic(static_cast<int32_t>(i))); }
ext_value alloc_float(double d) { return HostValues::handle(rt::Dynamic(d)); }
ext_value alloc_string_len(const char* text, int bytes) {
  if (!text) return nullptr;
  // A negative count becomes 0 and yields an empty string; cast directly to size_t it would be a
  // huge length.
  return HostValues::handle(rt::Dynamic(rt::String(std::string_view(text, bytes < 0 ? 0 : static_cast<size_t>(bytes)))));
}
ext_value alloc_empty_object() { return HostValues::handle(rt::Dynamic(rt::make<rt::Anon>())); }
void alloc_field(ext_value object, ext_field field, ext_value v) {
  rt::Object* o = HostValues::value(object).object();
  if (!o) return;
  if (auto* a = dynamic_cast<rt::Anon*>(o)) {
    a->set(atom(field), HostValues::value(v));
    return;
  }
  o->__set(atom(field), HostValues::value(v), true);
}
ext_value alloc_array(int length) {
  auto a = rt::make<rt::DynArray>();
  a->resize(length < 0 ? 0 : length);
  return HostValues::handle(rt::Dynamic(a));
}
void val_array_set_i(ext_value array, int index, ext_value v) {
  auto a = HostValues::value(array).as<rt::ArrayBase>();
  if (!a || index < 0) return;
  // Writing past the end grows the array: index 5 in an array of length 2 resizes it to 6 before
  // the store.
  if (index >= a->length()) a->resize(index + 1);
  a->setDyn(index, HostValues::value(v));
}
void val_array_push(ext_value array, ext_value v) {
  if (auto a = HostValues::value(array).as<rt::ArrayBase>()) a->pushDyn(HostValues::value(v));
}
ext_root alloc_root() {
  ++rootCount();
  return reinterpret_cast<ext_root>(new Cell());
}
void free_root(ext_root root) {
  if (!root) return;
  --rootCount();
  delete reinterpret_cast<Cell*>(root);
}
void root_store(ext_root root, ext_value v) {
  // The root receives its own copy of the value, so it stays valid after the handle's scope has
  // ended.
  if (root) reinterpret_cast<Cell*>(root)->v = HostValues::value(v);
}
ext_value root_load(ext_root root) {
  // A root's value is read through the root's own cell: it lives as long as the root.
  if (!root || reinterpret_cast<Cell*>(root)->v.isNull()) return nullptr;
  return reinterpret_cast<ext_value>(root);
}
ext_value val_call0(ext_value fn) { return HostValues::handle(callWith(fn, {})); }
ext_value val_call1(ext_value fn, ext_value a) { return HostValues::handle(callWith(fn, {a})); }
ext_value val_call2(ext_value fn, ext_value a, ext_value b) { return HostValues::handle(callWith(fn, {a, b})); }
ext_value val_call3(ext_value fn, ext_value a, ext_value b, ext_value c) {
  return HostValues::handle(callWith(fn, {a, b, c}));
}
ext_value val_callN(ext_value fn, ext_value* args, int count) {
  std::vector<rt::Dynamic> list;
  // Arguments are copied out of their handles first; a count of zero or less calls the function
  // with none.
  for (int i = 0; i < count; ++i) list.push_back(HostValues::value(args[i]));
  return HostValues::handle(rt::callFunction(HostValues::value(fn), rt::Args(list.data(), list.size())));
}

struct Entry {
  const char* name;
  void* fn;
};

// Each implementation has the signature the published list gives it.
#define CRAGMERE_HOST_CHECK(ret, name, params, args) static_assert(std::is_same_v<decltype(&name), ret(*) params>);
// The table below casts every function to `void*`, which erases its type, so a signature that
// differs from the list has to stop the build here.
CRAGMERE_EXTENSION_CORE_OPERATIONS(CRAGMERE_HOST_CHECK)
#undef CRAGMERE_HOST_CHECK

#define CRAGMERE_HOST_ENTRY(ret, name, params, args) {#name, reinterpret_cast<void*>(&name)},
const Entry kEntries[] = {CRAGMERE_EXTENSION_CORE_OPERATIONS(CRAGMERE_HOST_ENTRY)};
#undef CRAGMERE_HOST_ENTRY

}  // namespace

HostValues::Scope::Scope() noexcept : mark_(stack().used) {}
HostValues::Scope::~Scope() { stack().release(mark_); }

ext_value HostValues::handle(const rt::Dynamic& v) {
  if (v.isNull()) return nullptr;
  // true and false have a cell each that is never given back: an extension
  // that calls a hook of the game's in a loop (a file dialog's wait) within
  // one primitive call takes no cell per answer.
  if (v.kind() == rt::Kind::Bool) {
    static Cell* const yes = new Cell{rt::Dynamic(true)};
    static Cell* const no = new Cell{rt::Dynamic(false)};
    return reinterpret_cast<ext_value>(v.toBool() ? yes : no);
  }
  // Each call takes a fresh cell, even for a value that already has a handle, so comparing two
  // handles does not compare their values.
  Cell* c = stack().take();
  c->v = v;
  return reinterpret_cast<ext_value>(c);
}

// Returns a copy, so the result outlives the handle's scope; `callPrimitive` in the loader depends
// on this for its answer.
rt::Dynamic HostValues::value(ext_value h) noexcept { return h ? cell(h)->v : rt::Dynamic(); }

size_t HostValues::handlesInUse() noexcept { return stack().used; }
size_t HostValues::rootsAlive() noexcept { return rootCount(); }

void* HostValues::resolve(const char* name) {
  if (!name) return nullptr;
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return e.fn;
  return nullptr;
}

}  // namespace platform::ndll
