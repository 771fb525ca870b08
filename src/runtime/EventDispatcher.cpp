#include "runtime/EventDispatcher.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/CycleCollector.hpp"
#include "runtime/Throw.hpp"

namespace rt {

// One registration. `seq` numbers registrations of a type in order; a walk
// calls only entries older than the walk. `removed` marks an entry taken out
// (a tombstone): while a dispatch of its type runs it keeps its function (the
// walk may be calling it); otherwise the function is let go at once and only
// the slot stays until the list is compacted. `key` is the listener's
// equality key when it was registered (Function::listenerKey).
struct EventDispatcher::Entry {
  Ref<Function> fn;
  const void* key;
  uint64_t seq;
  int32_t priority;
  bool removed;
};

namespace detail {
// The entries of one phase: a vector whose first entry sits in place, so a
// list of one listener (a sprite's stage hooks: one per type) costs no
// allocation of its own. Element pointers serve as iterators. (A template
// only so that it can stand here, apart from the dispatcher's class, whose
// nested names its subclasses would see; of this file only.)
template <class Entry>
class FirstInPlace {
 public:
  FirstInPlace() noexcept = default;
  FirstInPlace(FirstInPlace&& o) noexcept { take(o); }
  FirstInPlace& operator=(FirstInPlace&& o) noexcept {
    if (this != &o) {
      free();
      take(o);
    }
    return *this;
  }
  FirstInPlace(const FirstInPlace&) = delete;
  FirstInPlace& operator=(const FirstInPlace&) = delete;
  ~FirstInPlace() { free(); }

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  Entry* begin() noexcept { return data_; }
  Entry* end() noexcept { return data_ + size_; }
  const Entry* begin() const noexcept { return data_; }
  const Entry* end() const noexcept { return data_ + size_; }
  Entry& operator[](size_t i) noexcept { return data_[i]; }
  Entry& back() noexcept { return data_[size_ - 1]; }

  void push_back(Entry&& en) {
    if (size_ == capacity_) grow();
    new (data_ + size_) Entry(std::move(en));
    ++size_;
  }
  // Drops the entries from `n` on.
  void truncate(size_t n) noexcept {
    while (size_ > n) data_[--size_].~Entry();
  }

 private:
  Entry* here() noexcept { return reinterpret_cast<Entry*>(place_); }
  void grow() {
    if (capacity_ > UINT32_MAX / 2) throw std::bad_alloc();
    const uint32_t capacity = capacity_ * 2;
    auto* fresh = static_cast<Entry*>(::operator new(capacity * sizeof(Entry)));
    for (size_t i = 0; i < size_; ++i) {
      new (fresh + i) Entry(std::move(data_[i]));
      data_[i].~Entry();
    }
    if (data_ != here()) ::operator delete(data_);
    data_ = fresh;
    capacity_ = capacity;
  }
  void free() noexcept {
    truncate(0);
    if (data_ != here()) ::operator delete(data_);
    data_ = here();
    capacity_ = 1;
  }
  // Leaves `o` empty.
  void take(FirstInPlace& o) noexcept {
    if (o.data_ == o.here()) {
      data_ = here();
      capacity_ = 1;
      if (o.size_ == 1) {
        new (data_) Entry(std::move(o.data_[0]));
        o.data_[0].~Entry();
      }
    } else {
      data_ = o.data_;
      capacity_ = o.capacity_;
      o.data_ = o.here();
      o.capacity_ = 1;
    }
    size_ = o.size_;
    o.size_ = 0;
  }

  Entry* data_ = here();
  uint32_t size_ = 0;  // 32 bits keep the list small; it holds far fewer
  uint32_t capacity_ = 1;
  alignas(Entry) unsigned char place_[sizeof(Entry)];
};
}  // namespace detail

namespace {
// Lists at least this long keep an index by listener key, so that adding and
// removing does not compare the new listener with every entry.
constexpr size_t kIndexFrom = 16;
// A list without a dispatch compacts itself once it holds more tombstones
// than this and than live entries (a dispatch compacts whatever it finds).
constexpr int32_t kCompactFrom = 16;
}  // namespace

// The entries of one phase in call order: by priority (higher first), then
// seq. An add whose priority would place it before entries already there
// (a sprite's frame hook above thousands of lower ones) is appended to an
// unsorted tail instead of moving them all; the tail is merged into place
// in one pass before the list is next walked (or compacted), so a run of
// such adds costs one merge, not a move of the list each. The tail is in seq
// order and newer than every sorted entry.
// `index` maps listener keys to the slots of the entries that carry them; it
// may still name tombstones (they are skipped) until the next compaction
// rebuilds it.
struct EventDispatcher::PhaseList {
  // Where an entry of the given priority and seq sits: the sorted entries
  // are ordered by priority (higher first), then seq, and the tail by seq,
  // so the pair finds it by binary search.
  struct Slot {
    uint64_t seq;
    int32_t priority;
  };
  detail::FirstInPlace<Entry> v;
  std::unique_ptr<std::unordered_multimap<const void*, Slot>> index;
  size_t sorted = 0;  // v[0, sorted) is in call order; the rest is the tail
  int32_t live = 0;   // entries not marked removed
  int32_t dead = 0;   // tombstones

  static bool before(const Entry& a, const Entry& b) {
    return a.priority > b.priority || (a.priority == b.priority && a.seq < b.seq);
  }
  Entry& at(const Slot& s) {
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(sorted);
    auto it = std::lower_bound(v.begin(), mid, s, [](const Entry& e, const Slot& k) {
      return e.priority > k.priority || (e.priority == k.priority && e.seq < k.seq);
    });
    if (it != mid && it->seq == s.seq) return *it;
    return *std::lower_bound(mid, v.end(), s.seq, [](const Entry& e, uint64_t k) { return e.seq < k; });
  }
  // Appends an entry newer than every other one.
  void append(Entry en) {
    const bool inOrder = sorted == v.size() && (v.empty() || v.back().priority >= en.priority);
    v.push_back(std::move(en));
    if (inOrder) sorted = v.size();
  }
  // Merges the tail into place; true when entries moved.
  bool order() {
    if (sorted == v.size()) return false;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::stable_sort(mid, v.end(), before);
    std::inplace_merge(v.begin(), mid, v.end(), before);
    sorted = v.size();
    return true;
  }
  void rebuildIndex() {
    if (v.size() < kIndexFrom) {
      index.reset();
      return;
    }
    if (!index) index = std::make_unique<std::unordered_multimap<const void*, Slot>>();
    index->clear();
    index->reserve(v.size());
    for (const Entry& e : v)
      if (!e.removed) index->emplace(e.key, Slot{e.seq, e.priority});
  }
  void forgetIndexed(const Entry& e) {
    if (!index) return;
    auto range = index->equal_range(e.key);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second.seq == e.seq) {
        index->erase(it);
        return;
      }
    }
  }
};

// The listeners of one event type: phase 0 plain, phase 1 capture (boxed,
// made by its first listener: few objects listen in the capture phase).
// While `depth` > 0
// entries are never erased, only marked, so a walk's indices move only by
// merges of a phase's tail (counted by `inserts`), and the walk finds its place
// again by seq.
struct EventDispatcher::TypeList {
  explicit TypeList(Atom t) : type(t) {}
  Atom type;
  PhaseList plain;
  std::unique_ptr<PhaseList> capture;
  uint64_t nextSeq = 0;
  uint32_t inserts = 0;
  int32_t depth = 0;   // walks of this list now running
  bool dirty = false;  // has tombstones
  int32_t live() const { return plain.live + (capture ? capture->live : 0); }
  int32_t dead() const { return plain.dead + (capture ? capture->dead : 0); }
  // The phase's entries, null when the phase never had any.
  PhaseList* phase(int p) noexcept { return p == 0 ? &plain : capture.get(); }
  PhaseList& madePhase(int p) {
    if (p == 0) return plain;
    if (!capture) capture = std::make_unique<PhaseList>();
    return *capture;
  }
  template <class F>
  void eachPhase(F f) {
    f(plain);
    if (capture) f(*capture);
  }
};

// The lists of a dispatcher. The first two live in the table itself (most
// dispatchers that hear anything hear one or two types: a sprite's stage
// hooks), so that such a dispatcher's first listener costs one allocation
// for the table, not one per list besides; further lists are boxed. Either
// way a list stays put while the table changes.
struct EventDispatcher::Table {
  using More = std::vector<std::unique_ptr<TypeList>>;
  std::optional<TypeList> near[2];
  std::unique_ptr<More> more;  // made for a third type, kept while the table lives
  bool empty() const { return !near[0] && !near[1] && (!more || more->empty()); }
  template <class F>
  void each(F f) {
    for (auto& l : near)
      if (l) f(*l);
    if (more)
      for (auto& l : *more) f(*l);
  }
};

// A running walk of one list: counts it as running, keeps the dispatcher
// alive (a listener may drop the last reference to it), and compacts the
// list when the outermost walk of it ends, also when a listener throws.
class EventDispatcher::Walk {
 public:
  Walk(EventDispatcher& d, TypeList& l) : d_(d), l_(l), kept_(d.tryRetain()) { ++l_.depth; }
  ~Walk() {
    if (--l_.depth == 0 && l_.dirty) d_.sweep(l_);
    if (kept_) d_.release();
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

 private:
  EventDispatcher& d_;
  TypeList& l_;
  bool kept_;
};

namespace {
bool sameListener(const Ref<Function>& a, const Ref<Function>& b) {
  return a.get() == b.get() || (a->mayEqual(*b) && a->equals(*b));
}
// An event dispatched again and again (one per frame) already names its
// target: leave the count alone then.
void setRef(Ref<Object>& field, Object* p) {
  if (field.get() != p) field = Ref<Object>(p);
}
}  // namespace

Ref<Function> EventDispatcher::criticalError;

EventDispatcher::EventDispatcher(Ref<Object> target) {
  if (target) {
    owner_ = target->weakBlock();
    owner_->addRef();
  }
}

EventDispatcher::~EventDispatcher() {
  // Released after the field is cleared, in case a listener's destruction calls back.
  std::unique_ptr<Table> gone = std::move(table_);
  if (owner_) owner_->releaseRef();
}

Object* EventDispatcher::resolveTarget(Ref<Object>& hold) {
  if (owner_) {
    if (Object* o = owner_->lockRaw()) {
      hold = Ref<Object>(o, adopt);
      return o;
    }
  }
  // Not while the dispatcher itself is being destroyed (count already zero):
  // an event must not take a reference to it then.
  return refCount() > 0 ? this : nullptr;
}

Ref<Object> EventDispatcher::dispatchTarget() {
  Ref<Object> hold;
  return Ref<Object>(resolveTarget(hold));
}

// --- the lists -----------------------------------------------------------------

EventDispatcher::TypeList* EventDispatcher::find(Atom type) const {
  if (!table_) return nullptr;
  for (auto& l : table_->near)
    if (l && l->type == type) return &*l;
  if (table_->more)
    for (const auto& l : *table_->more)
      if (l->type == type) return l.get();
  return nullptr;
}

EventDispatcher::TypeList& EventDispatcher::findOrAdd(Atom type) {
  if (TypeList* l = find(type)) return *l;
  if (!table_) table_ = std::make_unique<Table>();
  for (auto& l : table_->near)
    if (!l) return l.emplace(type);
  if (!table_->more) table_->more = std::make_unique<Table::More>();
  table_->more->push_back(std::make_unique<TypeList>(type));
  return *table_->more->back();
}

std::optional<EventDispatcher::TypeList> EventDispatcher::detachList(TypeList& l) {
  std::optional<TypeList> out;
  for (auto& n : table_->near) {
    if (n && &*n == &l) {
      out.emplace(std::move(*n));
      n.reset();
      break;
    }
  }
  if (Table::More* more = table_->more.get()) {
    for (size_t i = 0; !out && i < more->size(); ++i) {
      if ((*more)[i].get() == &l) {
        out.emplace(std::move(*(*more)[i]));
        more->erase(more->begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  if (table_->empty()) table_.reset();
  return out;
}

void EventDispatcher::sweep(TypeList& l) {
  // The dropped listeners are released last, once the lists are consistent:
  // their destruction may run code that calls back into this dispatcher.
  std::vector<Ref<Function>> doomed;
  l.eachPhase([&](PhaseList& ph) {
    if (ph.dead == 0) return;
    ph.order();  // no walk runs: nothing to tell of the moves
    auto& v = ph.v;
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].removed) {
        if (v[i].fn) doomed.push_back(std::move(v[i].fn));
      } else if (w != i) {
        v[w++] = std::move(v[i]);
      } else {
        ++w;
      }
    }
    v.truncate(w);
    ph.sorted = w;
    ph.dead = 0;
    ph.rebuildIndex();
  });
  l.dirty = false;
  std::optional<TypeList> gone;
  if (l.live() == 0) gone = detachList(l);
}

void EventDispatcher::takeOut(TypeList& l, int p, Entry& en, Ref<Function>& doomed) {
  PhaseList& ph = *l.phase(p);
  en.removed = true;
  --ph.live;
  ++ph.dead;
  l.dirty = true;
  // Outside a dispatch nobody is calling it: let it go now (by the caller,
  // once the lists are consistent); a running walk keeps it until the sweep.
  if (l.depth == 0) doomed = std::move(en.fn);
}

bool EventDispatcher::settle(TypeList& l) {
  if (l.depth > 0) return false;
  if (l.live() == 0) {
    std::optional<TypeList> gone = detachList(l);
    return true;
  }
  const int32_t dead = l.dead();
  if (dead > kCompactFrom && dead > l.live()) sweep(l);
  return false;
}

void EventDispatcher::addEventListener(Atom type, const Ref<Function>& listener, bool useCapture,
                                       int priority, bool /*useWeakReference*/) {
  if (!listener) throwNullFunction();
  TypeList& l = findOrAdd(type);
  const int p = useCapture ? 1 : 0;
  PhaseList& ph = l.madePhase(p);
  const void* key = listener->listenerKey();
  std::vector<Ref<Function>> doomed;  // released once the lists are consistent
  // An equal listener already registered wins. A dead weak binding must not
  // count as the same listener as a new one whose target happens to sit at
  // the same address: met here, it is taken out.
  auto consider = [&](Entry& en) {
    if (en.removed || en.key != key) return false;
    if (en.fn->expired()) {
      doomed.emplace_back();
      takeOut(l, p, en, doomed.back());
      return false;
    }
    return sameListener(en.fn, listener);
  };
  if (ph.index) {
    auto range = ph.index->equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
      if (consider(ph.at(it->second))) return;
  } else {
    for (Entry& en : ph.v)
      if (consider(en)) return;
  }
  const uint64_t seq = l.nextSeq++;
  ph.append(Entry{listener, key, seq, priority, false});
  ++ph.live;
  if (ph.index)
    ph.index->emplace(key, PhaseList::Slot{seq, priority});
  else if (ph.v.size() >= kIndexFrom)
    ph.rebuildIndex();
}

void EventDispatcher::removeEventListener(Atom type, const Ref<Function>& listener, bool useCapture) {
  if (!listener) return;
  TypeList* l = find(type);
  if (!l) return;
  const int p = useCapture ? 1 : 0;
  if (!l->phase(p)) return;
  PhaseList& ph = *l->phase(p);
  const void* key = listener->listenerKey();
  // Released once the lists are consistent: the removed listener, and any
  // expired equal ones met on the way (rare: kept apart, so that the usual
  // removal allocates nothing).
  Ref<Function> doomed;
  std::vector<Ref<Function>> doomedMore;
  // Expired entries equal to the listener are taken out on the way (they
  // stand for a dead object); the live equal one, if any, is the one removed.
  auto consider = [&](Entry& en) {
    if (en.removed || !sameListener(en.fn, listener)) return false;
    Ref<Function>* into = &doomed;
    if (doomed) into = &doomedMore.emplace_back();
    const bool dead = en.fn->expired();
    ph.forgetIndexed(en);
    takeOut(*l, p, en, *into);
    return !dead;
  };
  if (ph.index) {
    // Collected first: taking out edits the index being searched. A key
    // names one registration or a few (kept on the stack then).
    constexpr size_t kFew = 4;
    PhaseList::Slot few[kFew];
    std::vector<PhaseList::Slot> many;
    size_t n = 0;
    auto range = ph.index->equal_range(key);
    for (auto it = range.first; it != range.second; ++it, ++n) {
      if (n < kFew) few[n] = it->second;
      else many.push_back(it->second);
    }
    for (size_t i = 0; i < n; ++i)
      if (consider(ph.at(i < kFew ? few[i] : many[i - kFew]))) break;
  } else {
    for (Entry& en : ph.v)
      if (consider(en)) break;
  }
  settle(*l);
}

void EventDispatcher::removeAllListeners(Atom type) {
  TypeList* l = find(type);
  if (!l) return;
  if (l->depth > 0) {
    l->eachPhase([](PhaseList& ph) {
      for (Entry& en : ph.v) {
        if (en.removed) continue;
        en.removed = true;
        ++ph.dead;
      }
      ph.live = 0;
    });
    l->dirty = true;
    return;
  }
  std::optional<TypeList> gone = detachList(*l);
}

void EventDispatcher::removeAllListeners() {
  if (!table_) return;
  // The lists no dispatch runs are taken out whole and released last, once
  // the table is consistent; those a dispatch runs are only marked.
  std::optional<TypeList> goneNear[2];
  std::vector<std::unique_ptr<TypeList>> goneMore;
  auto running = [](TypeList& l) {
    if (l.depth == 0) return false;
    l.eachPhase([](PhaseList& ph) {
      for (Entry& en : ph.v) {
        if (en.removed) continue;
        en.removed = true;
        ++ph.dead;
      }
      ph.live = 0;
    });
    l.dirty = true;
    return true;
  };
  for (size_t i = 0; i < 2; ++i) {
    std::optional<TypeList>& l = table_->near[i];
    if (!l || running(*l)) continue;
    goneNear[i].emplace(std::move(*l));
    l.reset();
  }
  Table::More empty;
  auto& more = table_->more ? *table_->more : empty;
  for (size_t i = 0; i < more.size();) {
    if (running(*more[i])) {
      ++i;
    } else {
      goneMore.push_back(std::move(more[i]));
      more.erase(more.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (table_->empty()) table_.reset();
}

void EventDispatcher::__traverse(Tracer& t) {
  Object::__traverse(t);
  if (!table_) return;
  // Entries marked during a dispatch still hold their function until the sweep.
  table_->each([&](TypeList& l) {
    l.eachPhase([&](const PhaseList& ph) {
      for (const Entry& en : ph.v)
        if (en.fn) t.visit(en.fn);
    });
  });
}

void EventDispatcher::__clearRefs() {
  Object::__clearRefs();
  removeAllListeners();
}

int32_t EventDispatcher::listenerCount(Atom type) const {
  const TypeList* l = find(type);
  return l ? l->live() : 0;
}

int32_t EventDispatcher::listenerCount() const {
  if (!table_) return 0;
  int32_t n = 0;
  table_->each([&](TypeList& l) { n += l.live(); });
  return n;
}

// --- dispatch --------------------------------------------------------------------

void EventDispatcher::walk(TypeList& l, int phase, Event& e, const Dynamic& arg) {
  CycleCollector::Busy busy;  // no collection while listeners run
  Walk running(*this, l);
  PhaseList& ph = *l.phase(phase);
  // A walk of this list running further out finds its place again by seq.
  if (ph.order()) ++l.inserts;
  auto& v = ph.v;
  const uint64_t limit = l.nextSeq;  // entries from here on were added during this walk
  const Args args(&arg, 1);
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].removed || v[i].seq >= limit) continue;
    if (v[i].fn->expired()) {  // a weak binding whose target is gone: drop it
      v[i].removed = true;
      --ph.live;
      ++ph.dead;
      l.dirty = true;
      continue;
    }
    const uint64_t seq = v[i].seq;
    const uint32_t inserts = l.inserts;
    // The entry stays in the vector during the call (only marked if removed),
    // which keeps the function alive; the vector itself may grow.
    v[i].fn->call(args);
    if (l.inserts != inserts)
      while (v[i].seq != seq) ++i;  // insertions before us shifted our entry
    if (e.immediateStopped_) break;
  }
}

bool EventDispatcher::__deliver(Event& e, bool capturePhase) {
  const int p = capturePhase ? 1 : 0;
  TypeList* l = find(e.type);
  const PhaseList* ph = l ? l->phase(p) : nullptr;
  if (ph && ph->live > 0) {
    Dynamic arg(static_cast<Object*>(&e));
    Ref<Object> hold;
    setRef(e.currentTarget, resolveTarget(hold));
    walk(*l, p, e, arg);
  }
  return !e.propagationStopped_;
}

bool EventDispatcher::dispatchEvent(const Ref<Event>& e) {
  Event& ev = *e;
  TypeList* l = find(ev.type);
  if (!l || l->plain.live == 0) return !ev.defaultPrevented_;
  Dynamic arg(e);  // keeps the event alive even if the caller's reference is reassigned
  DispatchScope scope(*this, ev);
  setRef(ev.currentTarget, scope.target());
  ev.eventPhase = Event::AT_TARGET;
  walk(*l, 0, ev, arg);
  return !ev.defaultPrevented_;
}

EventDispatcher::DispatchScope::DispatchScope(EventDispatcher& d, Event& e)
    : e_(e), nested_(e.activeDispatches_ > 0), target_(d.resolveTarget(hold_)) {
  if (nested_) {
    savedTarget_ = e.target;
    savedCurrent_ = e.currentTarget;
    savedPhase_ = e.eventPhase;
    savedStop_ = e.propagationStopped_;
    savedImmediate_ = e.immediateStopped_;
    savedPrevented_ = e.defaultPrevented_;
  }
  if (e.dispatched_) {
    setRef(e.target, target_);
    e.propagationStopped_ = e.immediateStopped_ = e.defaultPrevented_ = false;
  } else if (!e.target) {
    setRef(e.target, target_);
  }
  e.dispatched_ = true;
  ++e.activeDispatches_;
}

EventDispatcher::DispatchScope::~DispatchScope() {
  --e_.activeDispatches_;
  if (nested_) {
    e_.target = std::move(savedTarget_);
    e_.currentTarget = std::move(savedCurrent_);
    e_.eventPhase = savedPhase_;
    e_.propagationStopped_ = savedStop_;
    e_.immediateStopped_ = savedImmediate_;
    e_.defaultPrevented_ = savedPrevented_;
  }
}

// --- critical errors -------------------------------------------------------------

void EventDispatcher::throwCriticalError(const Dynamic& v) {
  Ref<Function> hook = criticalError;  // the hook may replace itself
  if (!hook) throwValue(v);
  hook->call(Args(&v, 1));
}

bool EventDispatcher::dispatchGuarded(EventDispatcher& d, const Ref<Event>& e) {
  try {
    return d.dispatchEvent(e);
  } catch (...) {
    if (!criticalError) throw;  // unchanged, with its original stack
    throwCriticalError(currentExceptionValue());
    return false;
  }
}

// --- reflection ------------------------------------------------------------------

namespace {
// listenerCount(?type): null counts the listeners of all types.
Dynamic listenerCountByName(EventDispatcher& d, Args a) {
  const Dynamic& t = arg(a, 0);
  return t.isNull() ? d.listenerCount() : d.listenerCount(t.toString());
}
}  // namespace

RT_REGISTER(EventDispatcher, "platform.events.EventDispatcher", Object)
void EventDispatcher::__reflect(ClassBuilder<EventDispatcher>& b) {
  b.ctor<Ref<Object>>()
      .method("addEventListener", &EventDispatcher::addEventListener, opt(false), opt(0), opt(false))
      .method("removeEventListener", &EventDispatcher::removeEventListener, opt(false))
      .method("dispatchEvent", &EventDispatcher::dispatchEvent)
      .method("hasEventListener", &EventDispatcher::hasEventListener)
      .rawMethod("listenerCount", &listenerCountByName, 1)
      .staticField("criticalError", &EventDispatcher::criticalError)
      .staticMethod("throwCriticalError", &EventDispatcher::throwCriticalError);
}

}  // namespace rt
