/*
 * Keeps a process-wide registry of enum types by full name and makes their values. define builds a
 * type once under the registry lock; its constructor fills tables that share one index per enum
 * constructor and adds a matching static member to the class record. Both native callers and those
 * static members end in make by index, which hands out the shared value or builds a new one.
 */
#include "runtime/EnumInfo.hpp"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/EnumValue.hpp"

namespace rt {

namespace {

struct EnumRegistry {
  std::shared_mutex mutex;
  std::unordered_map<std::string_view, EnumInfo*> byName;
};
EnumRegistry& registry() {
  static auto* r = new EnumRegistry;  // lives to the end of the process
  return *r;
}

// A constructor with arguments as a static function of the enum's value.
class EnumCtorMember : public Member {
 public:
  // Reads the name and arity from info at once, so the enum's constructor table must be filled,
  // with this entry's arity already clamped.
  EnumCtorMember(const EnumInfo* info, int32_t index)
      : Member(Atom(info->constructorName(index)), MemberKind::Method, info->arity(index)), info_(info), index_(index) {}
  Dynamic call(Object*, Args a) const override { return Dynamic(info_->make(index_, a)); }

 private:
  const EnumInfo* info_;
  int32_t index_;
};

}  // namespace

EnumInfo::EnumInfo(const char* fullName, std::initializer_list<Ctor> ctors)
    : name_(fullName), ctors_(ctors), class_(new ClassInfo(fullName, &Object::__staticClass, nullptr)) {
  for (int32_t i = 0; i < constructorCount(); ++i) {
    Ctor& c = ctors_[static_cast<size_t>(i)];
    // make turns the arity into an unsigned vector size, so a negative one must not get through.
    if (c.arity < 0) c.arity = 0;
    atoms_.emplace_back(c.name);
    if (c.arity == 0) {
      singletons_.push_back(rt::make<EnumValue>(this, i, std::vector<Dynamic>{}));
      class_->addStatic(std::make_unique<detail::StaticValueMember>(atoms_.back(), Dynamic(singletons_.back())));
    } else {
      // The null placeholder keeps singletons_ in step with ctors_: arities 1, 1, 0 give null,
      // null, value.
      singletons_.emplace_back(nullptr);
      class_->addStatic(std::make_unique<EnumCtorMember>(this, i));
    }
  }
}

EnumInfo& EnumInfo::define(const char* fullName, std::initializer_list<Ctor> ctors) {
  EnumRegistry& r = registry();
  // Held from lookup through construction, so two threads defining one name get one type. The
  // mutex is not recursive: nothing the EnumInfo constructor runs may call define or byName.
  std::unique_lock lock(r.mutex);
  auto it = r.byName.find(std::string_view(fullName));
  // The first definition wins; the ctors passed this time are ignored.
  if (it != r.byName.end()) return *it->second;
  auto* e = new EnumInfo(fullName, ctors);  // never destroyed, like class records
  // The key views the type's own name_, not the caller's text, so it stays valid as long as the
  // entry.
  r.byName.emplace(e->name_.view(), e);
  return *e;
}

const EnumInfo* EnumInfo::byName(std::string_view fullName) {
  EnumRegistry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

// A negative index becomes a huge size_t, so at() throws for it as for one past the end.
const String& EnumInfo::constructorName(int32_t i) const { return ctors_.at(static_cast<size_t>(i)).name; }

int32_t EnumInfo::arity(int32_t i) const { return ctors_.at(static_cast<size_t>(i)).arity; }

int32_t EnumInfo::indexOf(Atom name) const {
  for (size_t i = 0; i < atoms_.size(); ++i)
    if (atoms_[i] == name) return static_cast<int32_t>(i);
  return -1;
}

std::vector<String> EnumInfo::constructorNames() const {
  std::vector<String> out;
  for (const Ctor& c : ctors_) out.push_back(c.name);
  return out;
}

Ref<EnumValue> EnumInfo::make(int32_t index, Args args) const {
  if (index < 0 || index >= constructorCount())
    throwString("Invalid constructor index " + String::fromInt(index) + " of enum " + name_);
  auto i = static_cast<size_t>(index);
  // Arguments passed to a constructor that takes none are ignored.
  if (singletons_[i]) return singletons_[i];
  auto n = static_cast<size_t>(ctors_[i].arity);
  std::vector<Dynamic> v(n);
  // With arity 2, one argument gives that argument and null; a third would be dropped.
  for (size_t k = 0; k < n && k < args.size(); ++k) v[k] = args[k];
  return rt::make<EnumValue>(this, index, std::move(v));
}

Ref<EnumValue> EnumInfo::make(int32_t index, std::initializer_list<Dynamic> args) const {
  return make(index, Args(args.begin(), args.size()));
}

Ref<EnumValue> EnumInfo::make(Atom name, std::initializer_list<Dynamic> args) const {
  return make(name, Args(args.begin(), args.size()));
}

Ref<EnumValue> EnumInfo::make(Atom name, Args args) const {
  int32_t i = indexOf(name);
  if (i < 0) throwString("Unknown constructor " + name.str() + " of enum " + name_);
  return make(i, args);
}

// Unlike make, a bad index gives null here, the same answer as for a constructor with arguments.
Ref<EnumValue> EnumInfo::instance(int32_t index) const {
  if (index < 0 || index >= constructorCount()) return nullptr;
  return singletons_[static_cast<size_t>(index)];
}

std::vector<Ref<EnumValue>> EnumInfo::allInstances() const {
  std::vector<Ref<EnumValue>> out;
  for (const auto& s : singletons_)
    if (s) out.push_back(s);
  return out;
}

Ref<ClassValue> EnumInfo::value() const { return class_->value(); }

}  // namespace rt
