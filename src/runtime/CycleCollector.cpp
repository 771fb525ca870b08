#include "runtime/CycleCollector.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Object.hpp"

namespace rt {

namespace {

constexpr uint8_t kRoleMain = detail::kGcRoleMain;
constexpr uint8_t kRoleOther = 2;
constexpr int64_t kDefaultThreshold = 10000;
constexpr int64_t kMaxThresholdFactor = 16;

thread_local int t_busy = 0;
thread_local int8_t t_initial = -1;  // the process's first thread: -1 not asked yet

bool initialThread() {
  if (t_initial < 0) t_initial = static_cast<pid_t>(syscall(SYS_gettid)) == getpid() ? 1 : 0;
  return t_initial == 1;
}

// The calling thread's role. Once MainThread knows its thread the answer is
// cached; before that the process's first thread acts as the main thread
// (without claiming it, which would take locks and make objects here).
uint8_t role() noexcept {
  uint8_t r = detail::t_gcRole;
  if (r) return r;
  if (MainThread::chosen()) {
    r = MainThread::isMain() ? kRoleMain : kRoleOther;
    detail::t_gcRole = r;
    return r;
  }
  return initialThread() ? kRoleMain : kRoleOther;
}

// Guards the candidate buffer. Held only for a few instructions (noting or
// dropping an entry), and while a collection takes the buffer over.
class SpinLock {
 public:
  void lock() noexcept {
    while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

struct Locked {
  explicit Locked(SpinLock& l) : l_(l) { l_.lock(); }
  ~Locked() { l_.unlock(); }
  SpinLock& l_;
};

}  // namespace

namespace {
// See CycleCollector::setScrub.
bool g_scrub = false;
}  // namespace

// The objects one collection walks, with their counts and the references
// found between them. An object's node index sits in its gc_ word while the
// collection runs, so finding a node costs no lookup.
class CycleCollector::Graph final : public Tracer {
 public:
  struct Node {
    const Object* obj;
    int32_t seen;  // the count when the object was first met (with the collector's hold, for roots)
    int32_t rc;    // seen, minus the collector's hold, minus the references found inside the graph
    uint32_t edgeBegin;
    uint32_t edgeEnd;
    bool root;
    bool shared;  // released on another thread meanwhile: counts as referenced from outside
    bool black;   // reachable from outside
    bool leaf;    // a root that turned out to hold no references
  };

  std::vector<Node> nodes;
  std::vector<uint32_t> edges;  // node indices; a node's references are edges[edgeBegin, edgeEnd)
  std::vector<uint32_t> work;

  void clear() {
    // Exact leak checks: no stale object pointers in the spare room.
    if (g_scrub) for (Node& n : nodes) n.obj = nullptr;
    nodes.clear();
    edges.clear();
    work.clear();
    // A huge collection once should not pin its memory for ever.
    if (nodes.capacity() > (1u << 20)) std::vector<Node>().swap(nodes);
    if (edges.capacity() > (1u << 22)) std::vector<uint32_t>().swap(edges);
  }

  // Adds an object met for the first time; false when the graph is full
  // (the object then stays outside it, which only keeps more alive). A root
  // gives up its candidate-buffer entry in the same step.
  bool add(const Object* o, bool root, uint32_t& idx) {
    if (nodes.size() >= Object::kGcIndexLimit) return false;
    idx = static_cast<uint32_t>(nodes.size());
    // The count first, then the flags: a release on another thread marks the
    // object shared before it lowers the count, so a lowered count read here
    // comes with the mark.
    const int32_t c = o->refCount();
    const uint32_t mine = Object::kGcInGraph | (idx << Object::kGcIndexShift);
    uint32_t prev = o->gc_.load(std::memory_order_relaxed);
    while (!o->gc_.compare_exchange_weak(prev, (prev & ~(Object::kGcBuffered | Object::kGcIndexMask)) | mine,
                                         std::memory_order_acq_rel, std::memory_order_relaxed)) {
    }
    nodes.push_back(Node{o, c, root ? c - 1 : c, 0, 0, root, (prev & Object::kGcShared) != 0, false, false});
    return true;
  }

  void visit(const Object* o) override {
    if (!o) return;
    const uint32_t g = o->gc_.load(std::memory_order_relaxed);
    if (g & Object::kGcLeaf) return;
    uint32_t idx;
    if (g & Object::kGcInGraph) {
      idx = g >> Object::kGcIndexShift;
    } else {
      if (!o->__holdsRefs()) {
        o->gc_.fetch_or(Object::kGcLeaf, std::memory_order_relaxed);
        return;
      }
      if (!add(o, false, idx)) return;
      work.push_back(idx);
    }
    edges.push_back(idx);
    --nodes[idx].rc;
  }

  // Walks every node waiting in `work`.
  void walk() {
    while (!work.empty()) {
      const uint32_t i = work.back();
      work.pop_back();
      nodes[i].edgeBegin = static_cast<uint32_t>(edges.size());
      if (nodes[i].root && !nodes[i].obj->__holdsRefs())
        nodes[i].leaf = true;
      else
        const_cast<Object*>(nodes[i].obj)->__traverse(*this);
      nodes[i].edgeEnd = static_cast<uint32_t>(edges.size());
    }
  }

  // Marks node i and everything it reaches as live.
  void markBlack(uint32_t i) {
    if (nodes[i].black) return;
    nodes[i].black = true;
    work.push_back(i);
    while (!work.empty()) {
      const uint32_t n = work.back();
      work.pop_back();
      for (uint32_t e = nodes[n].edgeBegin; e < nodes[n].edgeEnd; ++e) {
        const uint32_t j = edges[e];
        if (!nodes[j].black) {
          nodes[j].black = true;
          work.push_back(j);
        }
      }
    }
  }
};

namespace {

struct State {
  SpinLock lock;
  // Guarded by lock.
  std::vector<const Object*> buffer;
  size_t holes = 0;      // entries of destroyed objects
  bool running = false;  // a collection owns the objects' index bits: nothing is noted,
  std::vector<const Object*> deferred;  // these wait (held) to be noted when it ends
  // Any thread.
  std::atomic<int64_t> live{0};  // buffer entries in use
  std::atomic<bool> requested{false};
  std::atomic<bool> clearing{false};  // garbage is being released
  std::atomic<int64_t> freed{0};
  // The collector's thread only.
  bool collecting = false;
  int64_t threshold = kDefaultThreshold;
  int64_t nextAt = kDefaultThreshold;
  CycleCollector::Stats last;
};

// Never destroyed: objects are released until the very end of the process.
State& state() {
  static State* s = new State;
  return *s;
}

}  // namespace

// --- candidates --------------------------------------------------------------------

namespace {

// Whether an object reports a reference now: its own walk stops being
// counted at the first one.
class AnyReference final : public Tracer {
 public:
  void visit(const Object* o) override { found = found || o != nullptr; }
  bool found = false;
};

// A value holder that holds no reference at this moment (a script's
// variable cell holding a number) is in no cycle now, so losing a
// reference cannot leave it garbage in one: it is no candidate. Should it
// take a reference later and so join a cycle, that cycle becomes garbage
// only when its last outside reference goes, and that drop notes an object
// of the cycle, which then holds one. Asked on the main thread only (the
// collector walks objects there too), and only of the record-like
// instances of anonymous classes, whose walk is a field or two: an object
// that is no candidate is asked again each time it loses a holder, which
// for a large object would cost more than noting it once. A walk that fails
// counts as a reference found.
bool holdsNoReference(const Object* o) noexcept {
  if (o->__kind() != ObjKind::Instance || !o->__class()->isAnonymous()) return false;
  AnyReference any;
  try {
    const_cast<Object*>(o)->__traverse(any);
  } catch (...) {
    return false;
  }
  return !any.found;
}

}  // namespace

void CycleCollector::beforeRelease(const Object* o) noexcept {
  uint32_t g = o->gc_.load(std::memory_order_relaxed);
  const bool main = role() == kRoleMain;
  if (!main) {
    if (g & Object::kGcLeaf) return;
    // Before the count drops, so that a collection reading the lowered count
    // also sees the mark (see Graph::add).
    g = o->gc_.fetch_or(Object::kGcShared, std::memory_order_acq_rel);
  }
  if (g & Object::kGcQuiet) return;
  if ((g & Object::kGcGarbage) && state().clearing.load(std::memory_order_relaxed)) return;
  if (o->refCount() <= 1) return;  // the last reference: the object dies now
  if (main && holdsNoReference(o)) return;
  note(o);
}

void CycleCollector::releaseHoldingNone(const Object* o) noexcept {
  if (detail::t_countOwner == detail::kCountOwner && detail::t_gcRole == kRoleMain) {
    const int32_t l = o->local_.load(std::memory_order_relaxed);
    if (l > 1) {
      o->local_.store(l - 1, std::memory_order_relaxed);
      return;
    }
  }
  o->release();
}

void CycleCollector::note(const Object* o) noexcept {
  State& s = state();
  Locked lock(s.lock);
  if (s.running) {
    // Released on another thread while a collection runs: noted when it ends.
    try {
      s.deferred.push_back(o);
      o->retain();
    } catch (...) {
    }
    return;
  }
  if (o->gc_.load(std::memory_order_relaxed) & (Object::kGcBuffered | Object::kGcInGraph | Object::kGcLeaf)) return;
  auto& buf = s.buffer;
  if (buf.size() + 1 >= Object::kGcIndexLimit) return;
  if (buf.size() == buf.capacity() && s.holes * 2 > buf.size()) {
    // Mostly entries of objects destroyed since: close the gaps instead of growing.
    size_t w = 0;
    for (size_t r = 0; r < buf.size(); ++r) {
      const Object* x = buf[r];
      if (!x) continue;
      if (w != r) {
        buf[w] = x;
        x->gc_.fetch_sub(static_cast<uint32_t>(r - w) << Object::kGcIndexShift, std::memory_order_relaxed);
      }
      ++w;
    }
    if (g_scrub) std::fill(buf.begin() + static_cast<std::ptrdiff_t>(w), buf.end(), nullptr);
    buf.resize(w);
    s.holes = 0;
  }
  const auto idx = static_cast<uint32_t>(buf.size());
  try {
    buf.push_back(o);
  } catch (...) {
    return;  // out of memory: the object is simply no candidate
  }
  o->gc_.fetch_or(Object::kGcBuffered | (idx << Object::kGcIndexShift), std::memory_order_relaxed);
  // Every change of the candidate count is made under the lock: a plain
  // store, no atomic read-modify-write (readers take a relaxed snapshot).
  s.live.store(s.live.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void CycleCollector::dying(const Object* o, uint32_t g) noexcept {
  State& s = state();
  if ((g & Object::kGcGarbage) && s.clearing.load(std::memory_order_relaxed))
    s.freed.fetch_add(1, std::memory_order_relaxed);
  if (!(g & Object::kGcBuffered)) return;
  Locked lock(s.lock);
  g = o->gc_.load(std::memory_order_relaxed);
  if (!(g & Object::kGcBuffered)) return;
  // A collection may have taken the buffer this entry was in; then the
  // entry at this index (if any) is another object's.
  const size_t i = g >> Object::kGcIndexShift;
  if (i < s.buffer.size() && s.buffer[i] == o) {
    s.buffer[i] = nullptr;
    ++s.holes;
    s.live.store(s.live.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  }
  o->gc_.fetch_and(Object::kGcLeaf | Object::kGcShared | Object::kGcGarbage, std::memory_order_relaxed);
}

// --- collection --------------------------------------------------------------------

int64_t CycleCollector::run() {
  State& s = state();
  static Graph* graphStore = new Graph;  // kept between collections for its capacity
  Graph& gr = *graphStore;
  gr.clear();
  Stats st;
  std::exception_ptr error;

  // 1. Take the candidates over as the graph's roots, each held so that no
  // other thread can destroy it while it is walked.
  std::vector<const Object*> overflow;
  {
    std::vector<const Object*> taken;
    Locked lock(s.lock);
    taken.swap(s.buffer);
    s.holes = 0;
    s.live.store(0, std::memory_order_relaxed);
    s.running = true;
    constexpr size_t kAhead = 8;  // objects lie scattered: fetch their lines ahead of use
    for (size_t t = 0; t < taken.size(); ++t) {
      if (t + kAhead < taken.size() && taken[t + kAhead]) __builtin_prefetch(taken[t + kAhead], 1);
      const Object* o = taken[t];
      // A failed hold: the object is being destroyed on another thread; its
      // destructor waits for the lock and then finds no entry of its own.
      if (!o || !o->tryRetain()) continue;
      uint32_t idx;
      if (gr.add(o, true, idx)) {
        gr.work.push_back(idx);
      } else {
        o->gc_.fetch_and(~(Object::kGcBuffered | Object::kGcIndexMask), std::memory_order_relaxed);
        overflow.push_back(o);  // the graph is full: a candidate again for the next time
      }
    }
    // Keeps the capacity (without the old pointers when scrubbing).
    if (g_scrub) std::fill(taken.begin(), taken.end(), nullptr);
    s.buffer.swap(taken);
    s.buffer.clear();
  }
  st.candidates = static_cast<int64_t>(gr.nodes.size());

  // 2. Everything the roots reach.
  bool failed = false;
  try {
    gr.walk();
  } catch (...) {
    error = std::current_exception();
    failed = true;
  }
  st.examined = static_cast<int64_t>(gr.nodes.size());

  // 3. What is referenced from outside, and all it reaches, is live.
  gr.work.clear();
  for (uint32_t i = 0; i < gr.nodes.size(); ++i) {
    const Graph::Node& n = gr.nodes[i];
    // A negative count means an object reported a reference it does not hold.
    if (failed || n.rc != 0 || n.shared) gr.markBlack(i);
  }
  std::vector<uint32_t> garbage;
  for (uint32_t i = 0; i < gr.nodes.size(); ++i)
    if (!gr.nodes[i].black) garbage.push_back(i);

  // 4. Hold the garbage and check that nothing changed: weak references are
  // locked out while the counts are read again; every count must be what
  // the walk saw (plus this hold), and no other thread may have released any.
  bool confirmed = false;
  if (!garbage.empty()) {
    std::vector<WeakBlock*> blocks;
    for (uint32_t i : garbage) {
      const Object* o = gr.nodes[i].obj;
      o->retain();
      if (WeakBlock* w = o->weak_.load(std::memory_order_acquire)) {
        w->lockSpin();
        blocks.push_back(w);
      }
    }
    confirmed = true;
    for (uint32_t i : garbage) {
      const Graph::Node& n = gr.nodes[i];
      const int32_t c = n.obj->refCount();
      const uint32_t g = n.obj->gc_.load(std::memory_order_acquire);
      if (c != n.seen + 1 || (g & Object::kGcShared)) {
        confirmed = false;
        break;
      }
    }
    if (confirmed)
      for (WeakBlock* w : blocks) w->obj_ = nullptr;  // weak references to garbage read null from now on
    for (WeakBlock* w : blocks) w->unlockSpin();
  }
  st.aborted = !garbage.empty() && !confirmed;

  // 5. Leave the graph in one pass: the index bits go, garbage is marked,
  // the holds on live roots are dropped (a hold that would be the last is
  // dropped only after the pass, as the object's death could free nodes not
  // yet passed). Objects seen released by other threads (and, when the check
  // failed, the garbage) become candidates again for the next collection.
  std::vector<const Object*> renote, lastHolds;
  for (size_t k = 0; k < gr.nodes.size(); ++k) {
    if (k + 8 < gr.nodes.size()) __builtin_prefetch(gr.nodes[k + 8].obj, 1);
    const Graph::Node& n = gr.nodes[k];
    const bool dead = confirmed && !n.black;
    const uint32_t keep = (n.leaf ? Object::kGcLeaf : 0) | (dead ? Object::kGcGarbage : 0);
    uint32_t g = n.obj->gc_.load(std::memory_order_relaxed);
    while (!n.obj->gc_.compare_exchange_weak(g, (g & Object::kGcLeaf) | keep, std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
    }
    if (n.shared || (!n.black && !confirmed)) renote.push_back(n.obj);
    if (n.root && !dead && !n.obj->releaseUnlessLast()) lastHolds.push_back(n.obj);
  }
  std::vector<const Object*> deferred;
  {
    Locked lock(s.lock);
    s.running = false;
    deferred.swap(s.deferred);
  }
  for (const Object* o : renote) note(o);
  for (const auto* list : {&deferred, &overflow})
    for (const Object* o : *list) {
      note(o);
      o->releaseQuiet();
    }
  if (!garbage.empty() && !confirmed)
    for (uint32_t i : garbage) gr.nodes[i].obj->releaseQuiet();
  for (const Object* o : lastHolds) o->releaseQuiet();

  // 6. Break the garbage: an object still referenced by others of the group
  // drops its references; one held only by the collector is left whole and
  // dies whole. Then the holds go and the group dies by reference counting.
  if (confirmed) {
    s.freed.store(0, std::memory_order_relaxed);
    s.clearing.store(true, std::memory_order_relaxed);
    for (uint32_t i : garbage) {
      const Graph::Node& n = gr.nodes[i];
      const int32_t holds = n.root ? 2 : 1;
      if (n.obj->refCount() <= holds) continue;
      try {
        const_cast<Object*>(n.obj)->__clearRefs();
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    for (uint32_t i : garbage) {
      const Graph::Node& n = gr.nodes[i];
      if (n.root) n.obj->releaseQuiet();
      n.obj->releaseQuiet();
    }
    s.clearing.store(false, std::memory_order_relaxed);
    st.garbage = static_cast<int64_t>(garbage.size());
    st.freed = s.freed.load(std::memory_order_relaxed);
  }

  // 7. Pace the automatic collections by how much they find.
  if (st.examined > 0 && st.garbage * 100 < st.examined)
    s.nextAt = std::min(s.nextAt * 2, s.threshold * kMaxThresholdFactor);
  else
    s.nextAt = s.threshold;
  s.last = st;
  gr.clear();
  if (error) std::rethrow_exception(error);
  return st.freed;
}

bool CycleCollector::onMainThread() noexcept { return role() == kRoleMain; }

// The collector reads counts exactly only on the thread that owns the local
// counts: it runs there alone (the main thread, unless the process named
// another main thread after its first one made objects).
int64_t CycleCollector::collect() { return collectPasses(true); }

int64_t CycleCollector::collectPasses(bool whole) {
  State& s = state();
  if (t_busy > 0 || s.collecting || !MainThread::isMain() || !detail::isCountOwner()) {
    s.requested.store(true, std::memory_order_relaxed);
    return 0;
  }
  detail::t_gcRole = kRoleMain;
  s.collecting = true;
  s.requested.store(false, std::memory_order_relaxed);
  struct Done {
    State& s;
    ~Done() { s.collecting = false; }
  } done{s};
  Object::settleSharedCounts();
  int64_t freed = run();
  // Each further pass walks only what the last one's garbage released (and
  // whatever else was noted meanwhile); it ends once a pass frees nothing,
  // which bounds the passes by the objects there are to free.
  while (whole && s.last.garbage > 0 && !s.last.aborted && s.live.load(std::memory_order_relaxed) > 0) {
    Object::settleSharedCounts();
    freed += run();
  }
  return freed;
}

bool CycleCollector::maybeCollect() {
  State& s = state();
  if (t_busy > 0 || s.collecting) return false;
  if (!s.requested.load(std::memory_order_relaxed) && s.live.load(std::memory_order_relaxed) < s.nextAt) return false;
  if (!MainThread::isMain()) return false;
  collectPasses(s.requested.load(std::memory_order_relaxed));
  return true;
}

int64_t CycleCollector::candidates() { return state().live.load(std::memory_order_relaxed); }

int64_t CycleCollector::threshold() { return state().threshold; }

void CycleCollector::setThreshold(int64_t n) {
  State& s = state();
  s.threshold = std::max<int64_t>(1, n);
  s.nextAt = s.threshold;
}

CycleCollector::Stats CycleCollector::lastStats() { return state().last; }

void CycleCollector::setScrub(bool on) { g_scrub = on; }

void CycleCollector::enterBusy() noexcept { ++t_busy; }
void CycleCollector::leaveBusy() noexcept { --t_busy; }
bool CycleCollector::busy() noexcept { return t_busy > 0; }

int64_t collectCycles() { return CycleCollector::collect(); }

}  // namespace rt
