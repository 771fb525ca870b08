/*
 * Serves by-name access to a class's statics: ClassInfo finds the member, which is then used with
 * a null instance.
 */
#include "runtime/ClassValue.hpp"

#include "runtime/ClassBuilder.hpp"

namespace rt {

// An unknown name reads as an empty Dynamic, whereas __set throws for it.
Dynamic ClassValue::__get(Atom name, bool property) {
  const Member* m = info_->findStatic(name);
  if (!m) return Dynamic();
  if (m->kind == MemberKind::Method) return Dynamic(make<BoundMethod>(nullptr, m));
  return property ? m->getProperty(nullptr) : m->get(nullptr);
}

// Static methods are refused like unknown names, before anything is written.
void ClassValue::__set(Atom name, const Dynamic& value, bool property) {
  const Member* m = info_->findStatic(name);
  if (!m || m->kind == MemberKind::Method) throwString("Invalid field:" + name.str());
  if (property)
    m->setProperty(nullptr, value);
  else
    m->set(nullptr, value);
}

// Also true for static methods, which __set rejects.
bool ClassValue::__has(Atom name) { return info_->findStatic(name) != nullptr; }

// Appends, keeping what out already holds.
void ClassValue::__fields(std::vector<String>& out) {
  for (const Atom& a : info_->staticNames()) out.push_back(a.str());
}

RT_REGISTER(ClassValue, "Class", Object)
void ClassValue::__reflect(ClassBuilder<ClassValue>&) {}

}  // namespace rt
