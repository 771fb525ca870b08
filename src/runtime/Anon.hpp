#pragma once
// Anonymous record: fields by name in insertion order. Writing a new name
// adds a field. Used for variable cells, stop values, position records,
// save headers, and every "{a: 1, b: x}" of scripts.
//
// Names read from outside input (JSON, stored records) are added with
// `addForeign`: a name the game already knows is its interned atom, any
// other is held by the record (a loose atom, freed with the record), so a
// reply of millions of distinct names leaves nothing behind. Lookups match
// a loose name by its text, so `get(Atom("x"))` finds a field "x" that was
// read before "x" became an atom; writing it with the interned atom
// replaces the loose name by that atom.

#include <utility>
#include <vector>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"

namespace rt {

class Anon : public Object {
 public:
  Anon();
  ~Anon() override;
  Anon(std::initializer_list<std::pair<Atom, Dynamic>> fields);
  ObjKind __kind() const override { return ObjKind::Anon; }

  Dynamic get(Atom name) const;
  void set(Atom name, const Dynamic& v);
  bool has(Atom name) const { return indexOf(name) >= 0; }
  bool remove(Atom name);
  // Appends a field whose name came from outside input; the caller knows the
  // record has no field of that name yet (it keeps its own index of them).
  void addForeign(std::string_view name, const Dynamic& v);
  // Replaces the value of the field at `index` (in entries() order).
  void setAt(size_t index, const Dynamic& v) { fields_.at(index).second = v; }
  size_t size() const noexcept { return fields_.size(); }
  const std::vector<std::pair<Atom, Dynamic>>& entries() const noexcept { return fields_; }

  Dynamic __get(Atom name, bool property) override;
  void __set(Atom name, const Dynamic& value, bool property) override;
  bool __has(Atom name) override { return has(name); }
  void __fields(std::vector<String>& out) override;
  // "{a: 1, b: x}"
  String toString() override;
  // Field values are reported; clearing sets those holding objects to null.
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override;
  void __clearRefs() override;

  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<Anon>& b);

 private:
  int indexOf(Atom name) const;
  // Takes (or gives up) the record's count on a loose name.
  void hold(Atom name);
  void drop(Atom name);
  std::vector<std::pair<Atom, Dynamic>> fields_;
  size_t loose_ = 0;  // fields whose name is loose
};

// Shorthand: rt::anon({{"fileName", "Main"}, {"lineNumber", 3}})
Ref<Anon> anon(std::initializer_list<std::pair<Atom, Dynamic>> fields = {});

}  // namespace rt
