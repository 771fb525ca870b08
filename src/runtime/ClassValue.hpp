#pragma once
// A class as a dynamic value: reading and writing its statics by name, and
// creating instances from it ("new" in scripts only creates from class
// values it was given).

#include "runtime/ClassInfo.hpp"
#include "runtime/Object.hpp"

namespace rt {

class ClassValue : public Object {
 public:
  explicit ClassValue(const ClassInfo* info) : info_(info) {}
  ObjKind __kind() const override { return ObjKind::Class; }
  const ClassInfo* info() const noexcept { return info_; }

  // Statics by name (a static method reads as a function value).
  Dynamic __get(Atom name, bool property) override;
  void __set(Atom name, const Dynamic& value, bool property) override;
  bool __has(Atom name) override;
  void __fields(std::vector<String>& out) override;
  String toString() override { return info_->name(); }

  Ref<Object> createInstance(Args args) const { return info_->create(args); }

  static ClassInfo& __staticClass();
  const ClassInfo* __class() const override { return &__staticClass(); }
  static void __reflect(ClassBuilder<ClassValue>& b);

 private:
  const ClassInfo* info_;
};

}  // namespace rt
