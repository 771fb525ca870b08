#include "ember/Cell.hpp"

#include "ember/FreeBlocks.hpp"
#include "runtime/ClassBuilder.hpp"

namespace ember {

void* Cell::operator new(size_t size) { return FreeBlocks<Cell, 4096>::allocate(size); }

void Cell::operator delete(void* p, size_t size) noexcept { FreeBlocks<Cell, 4096>::release(p, size); }

rt::Atom Cell::fieldName() {
  static const rt::Atom r("r");
  return r;
}

rt::Dynamic Cell::__get(rt::Atom name, bool) { return name == fieldName() ? r : rt::Dynamic(); }

void Cell::__set(rt::Atom name, const rt::Dynamic& value, bool) {
  if (name != fieldName()) rt::throwString("Invalid field:" + name.str());
  r = value;
}

bool Cell::__has(rt::Atom name) { return name == fieldName(); }

void Cell::__fields(std::vector<rt::String>& out) { out.push_back(fieldName().str()); }

rt::String Cell::toString() {
  // A cell that holds itself (through records or arrays) prints "{...}" at
  // the repeat, as records do.
  static thread_local int printing = 0;
  if (printing >= 64) return rt::String("{...}");
  ++printing;
  struct Pop {
    ~Pop() { --printing; }
  } pop;
  return rt::String("{r: ") + r.toString() + "}";
}

// The value "r", the one reference field of the binding table, read
// directly: the collector asks a cell whether it holds a reference each time
// one of its holders lets go of it (a closure made in a loop, say), and the
// base's walk of the table's fields costs several calls for that one field.
void Cell::__traverse(rt::Tracer& t) { t.visit(r); }

void Cell::__clearRefs() { r = rt::Dynamic(); }

RT_REGISTER(Cell, "com.tamsinvoll.ember.Cell", rt::Object)
void Cell::__reflect(rt::ClassBuilder<Cell>& b) {
  b.info().setAnonymous(true);
  b.ctor<rt::Dynamic>().field("r", &Cell::r);
}

}  // namespace ember
