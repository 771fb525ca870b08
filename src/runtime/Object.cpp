#include "runtime/Object.hpp"

#include <mutex>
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

// Whether the calling thread counts the objects it makes without atomic
// operations. Only one thread in the life of the process ever does: the
// first that is the main thread when it asks.
std::atomic<bool> g_ownerClaimed{false};
}  // namespace

bool detail::isCountOwner() noexcept {
  uint8_t r = detail::t_countOwner;
  if (r == 0) [[unlikely]] {
    r = 2;
    bool expected = false;
    if (CycleCollector::onMainThread() && g_ownerClaimed.compare_exchange_strong(expected, true))
      r = detail::kCountOwner;
    detail::t_countOwner = r;
  }
  return r == detail::kCountOwner;
}

namespace {
// Objects whose shared count another thread took below zero, waiting for the
// owner to merge their counts. Never destroyed: threads release objects until
// the process ends.
struct SettleQueue {
  std::mutex mutex;
  std::vector<const Object*> objects;
  std::atomic<bool> any{false};
};
SettleQueue& settleQueue() {
  static SettleQueue* q = new SettleQueue;
  return *q;
}
}  // namespace

// The live-instance census costs an atomic operation per creation and per
// release; optimised builds (NDEBUG) leave it out.
// The birth reference is counted by the owner when it makes the object;
// an object made on another thread is never counted by the owner.
Object::Object() noexcept
    : local_(detail::isCountOwner() ? 1 : kLocalNone), shared_(local_.load(std::memory_order_relaxed) > 0 ? 0 : kSharedOne | kSharedMerged) {
#ifndef NDEBUG
  g_live.fetch_add(1, std::memory_order_relaxed);
#endif
}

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
  // The last reference to an object the main thread counts alone: it dies
  // now, so the collector has nothing to note (its bookkeeping would find
  // the count at one and stop there), and the death needs no atomic step.
  if (detail::t_countOwner == detail::kCountOwner && detail::t_gcRole == detail::kGcRoleMain &&
      local_.load(std::memory_order_relaxed) == 1 && shared_.load(std::memory_order_acquire) == 0) [[likely]] {
    localZero();
    return;
  }
  CycleCollector::beforeRelease(this);
  releaseQuiet();
}

void Object::releaseQuiet() const noexcept {
  if (detail::t_countOwner == detail::kCountOwner) {
    const int32_t l = local_.load(std::memory_order_relaxed);
    if (l > 1) {
      local_.store(l - 1, std::memory_order_relaxed);
      return;
    }
    if (l == 1) {
      localZero();
      return;
    }
    // 0: queued, the count is in shared_ until the owner merges it.
  }
  releaseShared();
}

void Object::releaseShared() const noexcept {
  int32_t v = shared_.load(std::memory_order_relaxed);
  if (v & kSharedMerged) {
    if ((shared_.fetch_sub(kSharedOne, std::memory_order_acq_rel) >> kSharedShift) == 1) destroyLast();
    return;
  }
  // The owner still counts the object: below zero, this thread dropped
  // references the owner counted, and only the owner can tell whether the
  // object died. The first time, it is queued for the owner (in the same
  // step as the count, so the owner's merge sees either both or neither).
  for (;;) {
    const bool merged = (v & kSharedMerged) != 0;
    int32_t nv = v - kSharedOne;
    const bool queue = !merged && (nv >> kSharedShift) < 0 && !(v & kSharedQueued);
    if (queue) nv |= kSharedQueued;
    if (shared_.compare_exchange_weak(v, nv, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      if (merged && (nv >> kSharedShift) == 0) {
        destroyLast();
      } else if (queue) {
        SettleQueue& q = settleQueue();
        std::lock_guard<std::mutex> lock(q.mutex);
        try {
          q.objects.push_back(this);
        } catch (...) {
          // Out of memory: the object is never freed, which loses nothing.
        }
        q.any.store(true, std::memory_order_release);
      }
      return;
    }
  }
}

void Object::localZero() const noexcept {
  // Most objects never leave their thread: no other thread holds a count
  // (their counts are all in shared_, as are the flags of a count another
  // thread dropped), and none has a weak reference (the only way to reach
  // an object without a count). Nothing can change shared_ meanwhile, so the
  // merge is a plain store and the object dies with no atomic step. The
  // acquire pairs with the release of another thread's last count, and so
  // also shows a weak block it made before.
  if (shared_.load(std::memory_order_acquire) == 0 && !weak_.load(std::memory_order_relaxed)) [[likely]] {
    local_.store(kLocalNone, std::memory_order_relaxed);
    shared_.store(kSharedMerged, std::memory_order_relaxed);
    destroyLast();
    return;
  }
  // Everything this object is touched for comes before the merge: once
  // merged with references left, another thread may free it at any moment.
  local_.store(kLocalNone, std::memory_order_relaxed);
  if (WeakBlock* w = weak_.load(std::memory_order_acquire)) w->ownerOnly_ = false;
  int32_t v = shared_.load(std::memory_order_relaxed);
  for (;;) {
    if (v & kSharedQueued) {
      // Another thread queued it: the settle merges the counts (the owner
      // counts nothing for it now).
      local_.store(0, std::memory_order_relaxed);
      return;
    }
    if (shared_.compare_exchange_weak(v, v | kSharedMerged, std::memory_order_acq_rel, std::memory_order_relaxed))
      break;
  }
  if ((v >> kSharedShift) == 0) destroyLast();
}

void Object::mergeQueued() const noexcept {
  const int32_t l = local_.load(std::memory_order_relaxed);
  local_.store(kLocalNone, std::memory_order_relaxed);
  if (WeakBlock* w = weak_.load(std::memory_order_acquire)) w->ownerOnly_ = false;
  const int32_t v = shared_.fetch_add(l * kSharedOne + kSharedMerged, std::memory_order_acq_rel);
  if ((v >> kSharedShift) + l == 0) destroyLast();
}

int64_t Object::settleSharedCounts() noexcept {
  if (detail::t_countOwner != detail::kCountOwner) return 0;
  SettleQueue& q = settleQueue();
  if (!q.any.load(std::memory_order_acquire)) return 0;
  std::vector<const Object*> batch;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    batch.swap(q.objects);
    q.any.store(false, std::memory_order_relaxed);
  }
  for (const Object* o : batch) o->mergeQueued();
  return static_cast<int64_t>(batch.size());
}

bool Object::releaseUnlessLast() const noexcept {
  if (detail::t_countOwner == detail::kCountOwner) {
    const int32_t l = local_.load(std::memory_order_relaxed);
    if (l > 1) {
      local_.store(l - 1, std::memory_order_relaxed);
      return true;
    }
    if (l >= 0) return false;
  }
  int32_t v = shared_.load(std::memory_order_relaxed);
  while ((v & kSharedMerged) && (v >> kSharedShift) > 1) {
    if (shared_.compare_exchange_weak(v, v - kSharedOne, std::memory_order_acq_rel, std::memory_order_relaxed))
      return true;
  }
  return false;
}

int64_t Object::liveCount() noexcept {
  settleSharedCounts();
  return g_live.load(std::memory_order_relaxed);
}

// A merged object is alive while its shared count is above zero. One the
// owner still counts is destroyed only by the owner, so another thread that
// could reach it (under its weak block's lock) may always take a count; on
// the owner it is alive while the two counts together hold any.
bool Object::tryRetain() const noexcept {
  if (detail::t_countOwner == detail::kCountOwner) {
    const int32_t l = local_.load(std::memory_order_relaxed);
    if (l >= 0) {
      // Once queued, references this thread counted went elsewhere and were
      // dropped there: only the sum tells.
      const int32_t v = shared_.load(std::memory_order_acquire);
      if ((v & kSharedQueued) && l + (v >> kSharedShift) <= 0) return false;
      local_.store(l + 1, std::memory_order_relaxed);
      return true;
    }
  }
  int32_t v = shared_.load(std::memory_order_relaxed);
  for (;;) {
    if ((v & kSharedMerged) && (v >> kSharedShift) <= 0) return false;
    if (shared_.compare_exchange_weak(v, v + kSharedOne, std::memory_order_acq_rel, std::memory_order_relaxed))
      return true;
  }
}

WeakBlock* Object::weakBlock() const {
  WeakBlock* w = weak_.load(std::memory_order_acquire);
  if (w) return w;
  auto* fresh = new WeakBlock(this, detail::t_countOwner == detail::kCountOwner &&
                                        local_.load(std::memory_order_relaxed) >= 0);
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

// The owner resolves references to objects only it can destroy without the
// lock; nothing else writes obj_ meanwhile.
Object* WeakBlock::lockRaw() noexcept {
  if (detail::t_countOwner == detail::kCountOwner && ownerOnly_) {
    const Object* o = obj_;
    return o && o->tryRetain() ? const_cast<Object*>(o) : nullptr;
  }
  lockSpin();
  const Object* o = obj_;
  bool ok = o && o->tryRetain();
  unlockSpin();
  return ok ? const_cast<Object*>(o) : nullptr;
}

bool WeakBlock::expired() const noexcept {
  if (detail::t_countOwner == detail::kCountOwner && ownerOnly_) return obj_ == nullptr || obj_->refCount() <= 0;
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
