#include "runtime/TypeObjects.hpp"

#include "runtime/ArrayBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMembers.hpp"

namespace rt {

namespace {

// Record-only classes: they exist so that Int, Float and Bool have a class
// record (and so a class value) like String and Array do. They are never
// instantiated; the private constructor keeps reflection from creating them.
class IntType : public Object {
  IntType() = default;

 public:
  RT_CLASS(IntType)
};

class FloatType : public Object {
  FloatType() = default;

 public:
  RT_CLASS(FloatType)
};

class BoolType : public Object {
  BoolType() = default;

 public:
  RT_CLASS(BoolType)
};

}  // namespace

RT_REGISTER(IntType, "Int", Object)
void IntType::__reflect(ClassBuilder<IntType>&) {}
RT_REGISTER(FloatType, "Float", Object)
void FloatType::__reflect(ClassBuilder<FloatType>&) {}
RT_REGISTER(BoolType, "Bool", Object)
void BoolType::__reflect(ClassBuilder<BoolType>&) {}

const ClassInfo* TypeObjects::intInfo() { return &IntType::__staticClass(); }
const ClassInfo* TypeObjects::floatInfo() { return &FloatType::__staticClass(); }
const ClassInfo* TypeObjects::stringInfo() { return StringMembers::classInfo(); }
const ClassInfo* TypeObjects::arrayInfo() { return &ArrayBase::__staticClass(); }
const ClassInfo* TypeObjects::boolInfo() { return &BoolType::__staticClass(); }

Ref<ClassValue> TypeObjects::Int() { return intInfo()->value(); }
Ref<ClassValue> TypeObjects::Float() { return floatInfo()->value(); }
Ref<ClassValue> TypeObjects::String() { return stringInfo()->value(); }
Ref<ClassValue> TypeObjects::Array() { return arrayInfo()->value(); }
Ref<ClassValue> TypeObjects::Bool() { return boolInfo()->value(); }

Ref<ClassValue> TypeObjects::byName(std::string_view name) {
  if (name == "Int") return Int();
  if (name == "Float") return Float();
  if (name == "String") return String();
  if (name == "Array") return Array();
  if (name == "Bool") return Bool();
  return nullptr;
}

}  // namespace rt
