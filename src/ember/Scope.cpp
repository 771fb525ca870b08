/*
 * Keeps locals as a flat list of names and cells, in the order the names were first added. put and
 * rebind change an existing entry in place and append only when the name is new. An entry can stay
 * with a null cell: find then answers as for an absent name, but existsDyn, sizeDyn and keysDyn
 * still count it. Copies share the cells, so a value written into a shared cell shows in both
 * scopes.
 */
#include "ember/Scope.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Reflect.hpp"

namespace ember {

void Scope::put(rt::Atom name, rt::Ref<Cell> cell) {
  for (Entry& e : entries_)
    if (e.name == name) {
      e.cell = std::move(cell);
      return;
    }
  entries_.push_back(Entry{name, std::move(cell)});
}

void Scope::rebind(rt::Atom name, rt::Dynamic v) {
  for (Entry& e : entries_)
    if (e.name == name) {
      // A count of 1 means this entry is the only holder. Otherwise a closure may hold the cell
      // and must keep its value: one made while the name was 0 still reads 0 after a rebind to 1,
      // which goes into a new cell.
      if (e.cell && e.cell->refCount() == 1)
        e.cell->r = std::move(v);
      else
        e.cell = rt::make<Cell>(std::move(v));
      return;
    }
  entries_.push_back(Entry{name, rt::make<Cell>(std::move(v))});
}

void Scope::assign(const Scope& other) {
  // Without this test, clear would empty the source before it is read.
  if (&other == this) return;
  entries_.clear();
  for (const Entry& e : other.entries_)
    if (e.cell) entries_.push_back(e);
}

rt::Ref<Scope> Scope::duplicate() const {
  auto s = rt::make<Scope>();
  s->entries_.reserve(entries_.size());
  s->assign(*this);
  return s;
}

rt::Atom Scope::keyAtom(const rt::Dynamic& key) { return rt::Atom(key.toString()); }

rt::Ref<Cell> Scope::toCell(const rt::Dynamic& v) {
  if (v.isNull()) return nullptr;
  // Tested before the field "r", so a real cell stays shared instead of being copied into a new
  // one.
  if (auto c = v.as<Cell>()) return c;
  if (v.isObject() && rt::Reflect::hasField(v, Cell::fieldName()))
    return rt::make<Cell>(rt::Reflect::field(v, Cell::fieldName()));
  rt::throwInvalidCast();
}

rt::Dynamic Scope::getDyn(const rt::Dynamic& key) const { return rt::Dynamic(find(keyAtom(key))); }

void Scope::setDyn(const rt::Dynamic& key, const rt::Dynamic& v) { put(keyAtom(key), toCell(v)); }

bool Scope::existsDyn(const rt::Dynamic& key) const {
  rt::Atom n = keyAtom(key);
  for (const Entry& e : entries_)
    if (e.name == n) return true;
  return false;
}

bool Scope::removeDyn(const rt::Dynamic& key) {
  rt::Atom n = keyAtom(key);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == n) {
      // Later entries move down one place, so pointers got from entry() no longer hold.
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

int32_t Scope::sizeDyn() const { return static_cast<int32_t>(entries_.size()); }

std::vector<rt::Dynamic> Scope::keysDyn() const {
  std::vector<rt::Dynamic> out;
  for (const Entry& e : entries_) out.emplace_back(e.name.str());
  return out;
}

std::vector<rt::Dynamic> Scope::valuesDyn() const {
  std::vector<rt::Dynamic> out;
  for (const Entry& e : entries_) out.emplace_back(e.cell);
  return out;
}

std::vector<std::pair<rt::Dynamic, rt::Dynamic>> Scope::entriesDyn() const {
  std::vector<std::pair<rt::Dynamic, rt::Dynamic>> out;
  for (const Entry& e : entries_) out.emplace_back(rt::Dynamic(e.name.str()), rt::Dynamic(e.cell));
  return out;
}

rt::Ref<Scope> Scope::convertFrom(const rt::Dynamic& d) {
  // A scope comes back as itself, so names put into the result also appear in d; another map's
  // entries go into a new scope.
  if (auto s = d.as<Scope>()) return s;
  if (!d.isMap()) return nullptr;
  auto s = rt::make<Scope>();
  for (const auto& [k, v] : static_cast<rt::MapBase*>(d.object())->entriesDyn()) s->put(keyAtom(k), toCell(v));
  return s;
}

void Scope::__traverse(rt::Tracer& t) {
  rt::MapBase::__traverse(t);
  for (const Entry& e : entries_) t.visit(e.cell);
}

void Scope::__clearRefs() {
  rt::MapBase::__clearRefs();
  entries_.clear();
}

RT_REGISTER(Scope, "com.tamsinvoll.ember.Scope", rt::MapBase)
void Scope::__reflect(rt::ClassBuilder<Scope>& b) { b.ctor<>(); }

}  // namespace ember
