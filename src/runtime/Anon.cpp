#include "runtime/Anon.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/TextForm.hpp"

namespace rt {

namespace {
// What one field costs a run's memory allowance.
constexpr int64_t kFieldBytes = sizeof(std::pair<Atom, Dynamic>);
}  // namespace

// The record's own block is noted to a run budget where it is made; its
// fields are charged as they are added.
Anon::Anon() { RunBudget::noteObject(sizeof(Anon)); }

Anon::Anon(std::initializer_list<std::pair<Atom, Dynamic>> fields) : Anon() {
  for (const auto& f : fields) set(f.first, f.second);
}

Anon::~Anon() {
  if (loose_)
    for (const auto& f : fields_) drop(f.first);
  RunBudget::releaseMemory(RunBudget::heapBytes(sizeof(Anon)) + static_cast<int64_t>(fields_.size()) * kFieldBytes);
}

void Anon::hold(Atom name) {
  if (name.interned()) return;
  name.data()->retain();
  ++loose_;
}

void Anon::drop(Atom name) {
  if (name.interned()) return;
  --loose_;
  name.data()->release();
}

int Anon::indexOf(Atom name) const {
  RunBudget::chargeWork(static_cast<int64_t>(fields_.size()));  // a search through a huge record is work
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].first == name) return static_cast<int>(i);
  // A loose name equals a field of the same text, interned or loose.
  if (loose_ == 0 && name.interned()) return -1;
  const std::string_view text = name.view();
  const bool anyKey = !name.interned();  // else only loose keys can match
  for (size_t i = 0; i < fields_.size(); ++i) {
    const Atom k = fields_[i].first;
    if ((anyKey || !k.interned()) && k.view() == text) return static_cast<int>(i);
  }
  return -1;
}

Dynamic Anon::get(Atom name) const {
  int i = indexOf(name);
  return i < 0 ? Dynamic() : fields_[static_cast<size_t>(i)].second;
}

void Anon::set(Atom name, const Dynamic& v) {
  int i = indexOf(name);
  if (i < 0) {
    RunBudget::chargeMemory(kFieldBytes);
    hold(name);
    fields_.emplace_back(name, v);
    return;
  }
  auto& f = fields_[static_cast<size_t>(i)];
  if (!f.first.interned() && name.interned()) {
    // The name has become an atom: the field takes it, later lookups match by pointer.
    drop(f.first);
    f.first = name;
  }
  f.second = v;
}

void Anon::addForeign(std::string_view name, const Dynamic& v) {
  Atom a = Atom::known(name);
  RunBudget::chargeMemory(kFieldBytes);
  if (a.valid()) {
    fields_.emplace_back(a, v);
    return;
  }
  StringData* d = StringData::alloc(name);  // the record's count
  fields_.emplace_back(Atom::fromData(d), v);
  ++loose_;
}

bool Anon::remove(Atom name) {
  int i = indexOf(name);
  if (i < 0) return false;
  const Atom gone = fields_[static_cast<size_t>(i)].first;
  fields_.erase(fields_.begin() + i);
  drop(gone);
  return true;
}

Dynamic Anon::__get(Atom name, bool) { return get(name); }
void Anon::__set(Atom name, const Dynamic& value, bool) { set(name, value); }

void Anon::__fields(std::vector<String>& out) {
  for (const auto& f : fields_) out.push_back(f.first.str());
}

String Anon::toString() { return TextForm::of(*this); }

void Anon::__traverse(Tracer& t) {
  Object::__traverse(t);
  for (const auto& f : fields_) t.visit(f.second);
}

void Anon::__clearRefs() {
  Object::__clearRefs();
  std::vector<Dynamic> gone;  // released once every field already reads null
  for (auto& f : fields_)
    if (f.second.isObject()) gone.push_back(std::move(f.second));
}

Ref<Anon> anon(std::initializer_list<std::pair<Atom, Dynamic>> fields) { return make<Anon>(fields); }

RT_REGISTER(Anon, "Anon", Object)
void Anon::__reflect(ClassBuilder<Anon>& b) { b.info().setAnonymous(true); }

}  // namespace rt
