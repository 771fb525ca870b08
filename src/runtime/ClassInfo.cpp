/*
 * Keeps a process-wide registry of class records and turns a class's binding table into lookup
 * tables the first time they are needed. Registration only stores the record under its name. The
 * first query goes through ensureBuilt to build, which runs the table through collect, aborts on
 * mistakes, builds the base first and then lays the class's own members over a copy of the base's.
 * Separate once flags guard collecting and building, so a table can be checked without being
 * flattened.
 */
#include "runtime/ClassInfo.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "runtime/ClassValue.hpp"
#include "runtime/Throw.hpp"

namespace rt {

namespace {
struct Registry {
  std::shared_mutex mutex;
  // Keys are views into the records' own names, so a registered record must stay alive as long as
  // the registry.
  std::unordered_map<std::string_view, ClassInfo*> byName;
  std::vector<ClassInfo*> order;
};
Registry& registry() {
  static auto* r = new Registry;  // lives to the end of the process
  return *r;
}
}  // namespace

ClassInfo::ClassInfo(const char* fullName, BaseFn base, ReflectFn reflect)
    : name_(String(fullName)), baseFn_(base), reflect_(reflect) {}

ClassInfo::~ClassInfo() {
  if (ClassValue* v = value_.load()) v->release();
}

String ClassInfo::shortName() const {
  int32_t dot = name_.lastIndexOf(String("."));
  return dot < 0 ? name_ : name_.substr(dot + 1);
}

const ClassInfo* ClassInfo::base() const {
  ensureBuilt();
  return base_;
}

// Lists only the interfaces this class names itself; those of its bases are reached by walking
// base().
const std::vector<const ClassInfo*>& ClassInfo::interfaces() const {
  ensureBuilt();
  return interfaces_;
}

// Walks the base chain of other and, at each step, recurses into the interfaces found there, so an
// interface of a base class or of another interface also counts. A null other gives false.
bool ClassInfo::isAssignableFrom(const ClassInfo* other) const {
  for (const ClassInfo* c = other; c; c = c->base()) {
    if (c == this) return true;
    for (const ClassInfo* i : c->interfaces())
      if (isAssignableFrom(i)) return true;
  }
  return false;
}

// Keys compare by pointer, which works because atoms are interned. The table doubles before it
// would pass half full: 16 slots take 8 names and the ninth insert grows it to 32. The empty slots
// this leaves are what end the probe loops here and in lookup.
void ClassInfo::insert(Table& t, Atom name, const Member* m) {
  if ((t.count + 1) * 2 > t.slots.size()) {
    std::vector<Slot> old = std::move(t.slots);
    t.slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    t.count = 0;
    for (const Slot& s : old)
      if (s.key) insert(t, Atom::fromData(s.key), s.member);
  }
  size_t mask = t.slots.size() - 1;
  for (size_t i = name.hash() & mask;; i = (i + 1) & mask) {
    Slot& s = t.slots[i];
    if (s.key == name.data()) {
      s.member = m;  // shadowing
      return;
    }
    if (!s.key) {
      s.key = name.data();
      s.member = m;
      ++t.count;
      return;
    }
  }
}

void ClassInfo::addMember(std::unique_ptr<Member> m) {
  m->owner = this;
  own_.push_back(std::move(m));
}

void ClassInfo::addStatic(std::unique_ptr<Member> m) {
  m->owner = this;
  ownStatics_.push_back(std::move(m));
}

void ClassInfo::addAlias(Atom alias, Atom existing) { aliases_.emplace_back(alias, existing); }

// Fetches the base record without building it, then runs the binding table. base_ is set first
// because tableErrors and build read it directly.
void ClassInfo::collect() const {
  std::call_once(collected_, [this] {
    base_ = baseFn_ ? &baseFn_() : nullptr;
    if (reflect_) reflect_(*const_cast<ClassInfo*>(this));
  });
}

// Calls collect, not ensureBuilt, and reads base_, not base(): build runs this inside its own
// call_once, and entering that again on the same flag would deadlock.
std::vector<std::string> ClassInfo::tableErrors() const {
  collect();
  std::vector<std::string> errors;
  const std::string cls = "Class " + name_.std() + ": ";
  auto quoted = [](Atom a) { return "\"" + a.std() + "\""; };
  std::unordered_set<const StringData*> names;
  for (const auto& m : own_)
    if (!names.insert(m->name.data()).second) errors.push_back(cls + "member " + quoted(m->name) + " is bound twice");
  // An alias must name a member bound in this class or anything the built base answers to,
  // including the base's aliases. An alias of another alias in the same class is reported.
  for (const auto& [alias, existing] : aliases_) {
    bool found = false;
    for (const auto& m : own_) found |= m->name == existing;
    if (!found && base_) found = base_->find(existing) != nullptr;
    if (!found)
      errors.push_back(cls + "alias " + quoted(alias) + " names no member " + quoted(existing));
    else if (!names.insert(alias.data()).second)
      errors.push_back(cls + "member " + quoted(alias) + " is bound twice");
  }
  std::unordered_set<const StringData*> statics;
  for (const auto& m : ownStatics_)
    if (!statics.insert(m->name.data()).second) errors.push_back(cls + "static " + quoted(m->name) + " is bound twice");
  for (const Atom& a : unconvertible_)
    errors.push_back(cls + "static field " + quoted(a) + " has a type with no conversion to a value");
  return errors;
}

namespace {
[[noreturn]] void failBinding(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) std::fprintf(stderr, "Binding table error: %s\n", e.c_str());
  std::fflush(stderr);
  std::abort();
}
}  // namespace

void ClassInfo::build() const {
  std::call_once(once_, [this] {
    collect();
    if (std::vector<std::string> errors = tableErrors(); !errors.empty()) failBinding(errors);
    if (base_) {
      base_->ensureBuilt();
      members_ = base_->members_;
    }
    std::vector<Atom> ownFields;
    for (const auto& m : own_) {
      insert(members_, m->name, m.get());
      if (m->kind != MemberKind::Method) ownFields.push_back(m->name);
    }
    // Aliases go in after the own members, so an alias of a shadowed name reaches this class's
    // member.
    for (const auto& [alias, existing] : aliases_)
      if (const Member* m = lookup(members_, existing)) insert(members_, alias, m);
    // Own names come first, then the base's that are not repeated: own a, b over base b, c gives
    // a, b, c.
    fieldOrder_ = ownFields;
    if (base_)
      for (const Atom& a : base_->fieldOrder_) {
        bool shadowed = false;
        for (const Atom& o : ownFields) shadowed |= o == a;
        if (!shadowed) fieldOrder_.push_back(a);
      }
    // Statics are not inherited: a class value answers its own statics.
    for (const auto& m : ownStatics_) {
      insert(statics_, m->name, m.get());
      staticOrder_.push_back(m->name);
    }
    // Pairs with the acquire load in ensureBuilt, so a thread that sees true also sees the
    // finished tables.
    built_.store(true, std::memory_order_release);
  });
}

void ClassInfo::buildTraced() const {
  ensureBuilt();
  static std::mutex m;  // first use of a class's traced list, on any thread
  std::lock_guard<std::mutex> lock(m);
  if (tracedReady_.load(std::memory_order_relaxed)) return;
  for (const Slot& s : members_.slots) {
    if (!s.member || !s.member->traced) continue;
    // Aliases put one member under two names.
    if (std::find(traced_.begin(), traced_.end(), s.member) == traced_.end()) traced_.push_back(s.member);
  }
  tracedReady_.store(true, std::memory_order_release);
}

bool ClassInfo::canCreate() const {
  ensureBuilt();
  return static_cast<bool>(ctor_);
}

// The constructor comes from this class's own table; build does not copy the base's.
Ref<Object> ClassInfo::create(Args args) const {
  ensureBuilt();
  if (!ctor_) throwString("Class " + name_ + " cannot be created");
  return ctor_(args);
}

bool ClassInfo::canCreateEmpty() const {
  ensureBuilt();
  return empty_ != nullptr;
}

Ref<Object> ClassInfo::createEmpty() const {
  ensureBuilt();
  if (!empty_) throwString("Class " + name_ + " cannot be created empty");
  return Ref<Object>(empty_(), adopt);
}

Ref<ClassValue> ClassInfo::value() const {
  ClassValue* v = value_.load(std::memory_order_acquire);
  if (!v) {
    auto* fresh = new ClassValue(this);  // born with the count the class keeps
    // Threads may race to create the value. The loser's v is loaded with the winner's pointer, and
    // its own fresh object is released.
    if (value_.compare_exchange_strong(v, fresh, std::memory_order_acq_rel))
      v = fresh;
    else
      fresh->release();
  }
  return Ref<ClassValue>(v);
}

std::string ClassInfo::registrationError(const ClassInfo& c) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.byName.find(c.name_.view());
  if (it == r.byName.end() || it->second == &c) return std::string();
  return "Class " + c.name_.std() + " is registered twice";
}

void ClassInfo::registerClass(ClassInfo& c) {
  Registry& r = registry();
  {
    std::unique_lock lock(r.mutex);
    auto [it, inserted] = r.byName.emplace(c.name_.view(), &c);
    if (inserted) r.order.push_back(&c);
    if (it->second == &c) return;
  }
  // Runs after the lock's scope ends, since registrationError locks the same mutex.
  failBinding({registrationError(c)});
}

// The test suites call this once at start (so a broken table shows at once
// and the statics' start-up values are recorded first). The game program
// does not: each table is built when its class is first asked, which keeps
// start-up from building the many tables a session never uses; the suites'
// check of every table stands in for the program's own.
void ClassInfo::buildAll() {
  for (const ClassInfo* c : all()) c->ensureBuilt();
}

// If the table was not built yet, building it records the current values, so the reset leaves them
// as they are.
void ClassInfo::resetStatics() const {
  ensureBuilt();
  for (const auto& m : ownStatics_) m->resetStatic();
}

void ClassInfo::resetAllStatics() {
  for (const ClassInfo* c : all()) c->resetStatics();
}

const ClassInfo* ClassInfo::byName(std::string_view fullName) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}


// Returns a copy, so callers build tables and reset statics without holding the registry lock.
std::vector<const ClassInfo*> ClassInfo::all() {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  return {r.order.begin(), r.order.end()};
}

}  // namespace rt
