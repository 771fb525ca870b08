#pragma once
// Anonymous record: fields by name in insertion order. Writing a new name
// adds a field. Used for variable cells, stop values, position records,
// save headers, and every "{a: 1, b: x}" of scripts.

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
  std::vector<std::pair<Atom, Dynamic>> fields_;
};

// Shorthand: rt::anon({{"fileName", "Main"}, {"lineNumber", 3}})
Ref<Anon> anon(std::initializer_list<std::pair<Atom, Dynamic>> fields = {});

}  // namespace rt
