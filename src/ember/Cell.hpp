#pragma once
// A variable cell: the record that holds one local variable of a script, with
// the single field "r". Scopes and script functions share cells by
// reference, so an assignment through one holder is seen by every other.
//
// A dedicated class rather than a general record: reading and writing "r"
// is a plain member access, and cells come from a per-thread free list, so
// the many short-lived cells of calls and loop passes cost no heap traffic.
// To everything outside the interpreter a cell still looks like an
// anonymous record with one field "r" (by name, in its text form, and with
// no class name), but its kind is its own (an instance), so nothing takes
// it for an rt::Anon.

#include "runtime/ClassInfo.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/RunBudget.hpp"

namespace ember {

class Cell : public rt::Object {
 public:
  // A cell's block is noted to the run budget where it is made and given
  // back when it is freed.
  Cell() { rt::RunBudget::noteObject(sizeof(Cell)); }
  explicit Cell(rt::Dynamic v) : r(std::move(v)) { rt::RunBudget::noteObject(sizeof(Cell)); }
  ~Cell() override { rt::RunBudget::releaseObject(sizeof(Cell)); }

  rt::Dynamic r;

  // "r" reads and writes the value; other names read as null, and writing
  // one throws "Invalid field:" + name (a cell has exactly one field).
  rt::Dynamic __get(rt::Atom name, bool property) override;
  void __set(rt::Atom name, const rt::Dynamic& value, bool property) override;
  bool __has(rt::Atom name) override;
  void __fields(std::vector<rt::String>& out) override;
  // "{r: value}"
  rt::String toString() override;
  // The value; __clearRefs sets it to null.
  void __traverse(rt::Tracer& t) override;
  void __clearRefs() override;

  // Storage from a per-thread free list.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;

  static rt::Atom fieldName();  // "r"

  RT_CLASS(Cell)
};

}  // namespace ember
