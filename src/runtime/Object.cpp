#include "runtime/Object.hpp"

#include <thread>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"
#include "runtime/Throw.hpp"

namespace rt {

namespace {
std::atomic<int64_t> g_live{0};

// Objects whose count reached zero while another deletion is running on this
// thread wait here, so releasing a long chain of objects runs in a loop
// instead of recursing once per link.
struct DeleteQueue {
  bool draining = false;
  std::vector<const Object*> pending;
  ~DeleteQueue();
};
thread_local DeleteQueue t_deletes;
// Set once this thread's queue is gone (thread-local objects destroyed after
// it may still release objects); trivially destructible, so always readable.
thread_local bool t_deletesGone = false;
DeleteQueue::~DeleteQueue() { t_deletesGone = true; }
}  // namespace

// The live-instance census costs an atomic operation per creation and per
// release; optimised builds (NDEBUG) leave it out.
#ifdef NDEBUG
Object::Object() noexcept : refs_(1) {}
#else
Object::Object() noexcept : refs_(1) { g_live.fetch_add(1, std::memory_order_relaxed); }
#endif

Object::~Object() {
#ifndef NDEBUG
  g_live.fetch_sub(1, std::memory_order_relaxed);
#endif
  // An object whose constructor threw is freed without destroyLast: if it was
  // noted as a candidate meanwhile (a reference to it taken and dropped while
  // it was being built), its entry must leave the buffer before the memory
  // goes, or the next collection would walk freed memory.
  if (uint32_t g = gc_.load(std::memory_order_acquire); g & kGcBuffered) CycleCollector::dying(this, g);
  // A block made during destruction (a weak reference taken in a destructor)
  // was never detached by destroyLast: detach it here, so its weak references
  // see the object gone rather than a freed pointer.
  if (WeakBlock* w = weak_.load(std::memory_order_acquire)) {
    w->detach();
    w->releaseRef();
  }
}

void Tracer::visit(const Dynamic& v) {
  if (Object* o = v.object()) visit(static_cast<const Object*>(o));
}

// The reflected reference fields of the class (own and inherited). Two
// bindings of one C++ field (under two names, or again in a subclass) are
// reported once: a reference reported twice would be counted twice.
void Object::__traverse(Tracer& t) {
  const std::vector<const Member*>& fields = __class()->tracedFields();
  if (fields.empty()) return;
  if (fields.size() == 1) {
    fields[0]->traceField(this, t);
    return;
  }
  constexpr size_t kInline = 32;
  const void* inlineSeen[kInline];
  std::vector<const void*> heapSeen;
  const void** seen = inlineSeen;
  if (fields.size() > kInline) {
    heapSeen.resize(fields.size());
    seen = heapSeen.data();
  }
  size_t n = 0;
  for (const Member* m : fields) {
    const void* slot = m->fieldSlot(this);
    bool dup = false;
    for (size_t i = 0; i < n && !dup; ++i) dup = seen[i] == slot;
    if (dup) continue;
    seen[n++] = slot;
    m->traceField(this, t);
  }
}

void Object::__clearRefs() {
  for (const Member* m : __class()->tracedFields()) m->clearField(this);
}

bool Object::__holdsRefs() const { return !__class()->tracedFields().empty(); }

void Object::releaseSlow() const noexcept {
  CycleCollector::beforeRelease(this);
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroyLast();
}

int64_t Object::liveCount() noexcept { return g_live.load(std::memory_order_relaxed); }

bool Object::tryRetain() const noexcept {
  int32_t c = refs_.load(std::memory_order_relaxed);
  while (c > 0) {
    if (refs_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
      return true;
  }
  return false;
}

WeakBlock* Object::weakBlock() const {
  WeakBlock* w = weak_.load(std::memory_order_acquire);
  if (w) return w;
  auto* fresh = new WeakBlock(this);
  if (weak_.compare_exchange_strong(w, fresh, std::memory_order_acq_rel)) return fresh;
  delete fresh;
  return w;
}

void Object::destroyLast() const noexcept {
  if (uint32_t g = gc_.load(std::memory_order_acquire); g & (kGcBuffered | kGcGarbage)) CycleCollector::dying(this, g);
  if (WeakBlock* w = weak_.load(std::memory_order_acquire)) w->detach();
  if (t_deletesGone) {
    delete this;
    return;
  }
  DeleteQueue& q = t_deletes;
  if (q.draining) {
    q.pending.push_back(this);
    return;
  }
  q.draining = true;
  delete this;
  while (!q.pending.empty()) {
    const Object* o = q.pending.back();
    q.pending.pop_back();
    delete o;
  }
  q.draining = false;
}

void WeakBlock::lockSpin() const noexcept {
  while (spin_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

Object* WeakBlock::lockRaw() noexcept {
  lockSpin();
  const Object* o = obj_;
  bool ok = o && o->tryRetain();
  unlockSpin();
  return ok ? const_cast<Object*>(o) : nullptr;
}

bool WeakBlock::expired() const noexcept {
  lockSpin();
  bool gone = obj_ == nullptr || obj_->refCount() <= 0;
  unlockSpin();
  return gone;
}

void WeakBlock::detach() noexcept {
  lockSpin();
  obj_ = nullptr;
  unlockSpin();
}

// --- reflection defaults -----------------------------------------------------

const ClassInfo* Object::__class() const { return &__staticClass(); }

Dynamic Object::__get(Atom name, bool property) {
  const Member* m = __class()->find(name);
  if (!m) return Dynamic();
  return property ? m->getProperty(this) : m->get(this);
}

void Object::__set(Atom name, const Dynamic& value, bool property) {
  const Member* m = __class()->find(name);
  if (!m || m->kind == MemberKind::Method) throwString("Invalid field:" + name.str());
  if (property)
    m->setProperty(this, value);
  else
    m->set(this, value);
}

bool Object::__has(Atom name) { return __class()->find(name) != nullptr; }

void Object::__fields(std::vector<String>& out) {
  for (const Atom& a : __class()->fieldNames()) out.push_back(a.str());
}

String Object::toString() { return __class()->name(); }

RT_REGISTER_ROOT(Object, "Object")
void Object::__reflect(ClassBuilder<Object>&) {}

}  // namespace rt
