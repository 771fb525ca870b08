#include "ember/Cell.hpp"

#include <new>

#include "runtime/ClassBuilder.hpp"

namespace ember {

namespace {

// Freed cells of this thread, linked through their first word. Bounded, so
// a burst of cells does not stay reserved for ever.
struct FreeList {
  void* head = nullptr;
  size_t count = 0;
  static constexpr size_t kMax = 4096;
  ~FreeList() {
    while (head) {
      void* next = *static_cast<void**>(head);
      ::operator delete(head);
      head = next;
    }
  }
};
thread_local FreeList t_free;
// Set once this thread's list is gone (cells released during thread-local
// teardown go straight back to the heap); trivially destructible.
thread_local bool t_freeGone = false;
struct FreeGoneMark {
  ~FreeGoneMark() { t_freeGone = true; }
};

}  // namespace

void* Cell::operator new(size_t size) {
  if (size == sizeof(Cell) && !t_freeGone && t_free.head) {
    void* p = t_free.head;
    t_free.head = *static_cast<void**>(p);
    --t_free.count;
    return p;
  }
  return ::operator new(size);
}

void Cell::operator delete(void* p, size_t size) noexcept {
  if (size == sizeof(Cell) && !t_freeGone && t_free.count < FreeList::kMax) {
    // Makes sure the mark's destructor runs after the list's own.
    thread_local FreeGoneMark mark;
    (void)mark;
    *static_cast<void**>(p) = t_free.head;
    t_free.head = p;
    ++t_free.count;
    return;
  }
  ::operator delete(p);
}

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

// The value "r" is a field of the binding table, which the base walks.
void Cell::__traverse(rt::Tracer& t) { rt::Object::__traverse(t); }

void Cell::__clearRefs() { rt::Object::__clearRefs(); }

RT_REGISTER(Cell, "com.tamsinvoll.ember.Cell", rt::Object)
void Cell::__reflect(rt::ClassBuilder<Cell>& b) {
  b.info().setAnonymous(true);
  b.ctor<rt::Dynamic>().field("r", &Cell::r);
}

}  // namespace ember
