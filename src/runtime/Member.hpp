#pragma once
// One reflected member of a class: a field, a property or a method, or a
// static of either kind (then `self` is null). Built by ClassBuilder.

#include <vector>

#include "runtime/Atom.hpp"
#include "runtime/Dynamic.hpp"

namespace rt {

enum class MemberKind : uint8_t { Field, Property, Method };

class Member {
 public:
  Member(Atom name, MemberKind kind, int arity = -1) : name(name), kind(kind), arity(arity) {}
  virtual ~Member() = default;

  Atom name;
  MemberKind kind;
  int arity;  // methods: declared argument count (-1: any)
  const class ClassInfo* owner = nullptr;

  // Plain read: a field's stored value; a method as a bound function value.
  virtual Dynamic get(Object* self) const;
  // Plain write; read-only members and methods throw "Invalid field:" + name.
  virtual void set(Object* self, const Dynamic& v) const;
  // Access through the getter/setter where the member has them.
  virtual Dynamic getProperty(Object* self) const { return get(self); }
  virtual void setProperty(Object* self, const Dynamic& v) const { set(self, v); }
  // Calls a method; for fields and properties, calls the function value they hold.
  virtual Dynamic call(Object* self, Args args) const;

  // --- cycle collection ---------------------------------------------------
  // True for a stored field that holds a strong reference (Dynamic, Ref):
  // Object's default __traverse/__clearRefs go through such members.
  bool traced = false;
  // The field's address in `self`, so that two bindings of one C++ field
  // are told apart from two fields.
  virtual const void* fieldSlot(Object* self) const {
    (void)self;
    return nullptr;
  }
  // Reports the field's reference to `t`.
  virtual void traceField(Object* self, Tracer& t) const {
    (void)self;
    (void)t;
  }
  // Sets the field to null (const fields are left as they are).
  virtual void clearField(Object* self) const { (void)self; }

  // Static fields: puts back the value the field held when its table was
  // built (see ClassInfo::resetAllStatics). Other members do nothing.
  virtual void resetStatic() const {}
};

}  // namespace rt
