#pragma once
// Frees groups of objects that keep each other alive through strong
// references but are no longer reachable from anything else (cycles), by
// trial deletion:
//
// - Candidates. An object whose count drops to a value above zero may have
//   just lost its last outside reference while a cycle still holds it; it is
//   noted once in the candidate buffer (a flag bit in the object says it is
//   there; kinds that hold no strong references are never noted, nor, on the
//   main thread, a record-like instance of an anonymous class, a script's
//   variable cell, that holds no reference at that moment). An object
//   destroyed while noted leaves the buffer.
// - Collection. Starting from the candidates, the collector walks every
//   object they reach through `__traverse`, copies each object's count and
//   subtracts the references found inside the walked group. An object left
//   with a count above zero is referenced from outside (a Ref on a stack, a
//   member no one traces, a static, another thread); it and everything it
//   reaches are live. The rest is garbage: the collector holds every garbage
//   object, re-checks that no other thread changed their counts meanwhile,
//   marks their weak references expired, drops the references of those
//   still referenced by others of the group (`__clearRefs`), and releases
//   its holds, so the objects die by ordinary reference counting.
//
// What the collector can see: the references objects report. A reference it
// cannot see (a C++ member not traced, a native closure's captures, a
// worker's hold) keeps its target alive: the collector may miss a cycle,
// never free a live object.
//
// - Layers. A reference the collector cannot see makes its target look
//   referenced from outside even when the holder is garbage itself (a
//   display container's child list is one: a row of a dead window's list).
//   Such a target's group is found only once the garbage that held it has
//   died and released it, which notes it again: a collection on request
//   therefore runs pass after pass while a pass frees garbage, so what a
//   dead group held through an untraced reference goes in the same call.
//   The frame loop's automatic collection runs one pass (its time stays
//   bounded); later passes find the rest.
//
// When: only at a safe point on the main thread, never while this thread is
// inside an event dispatch or a script call (see Busy): from the frame loop
// (maybeCollect, once the candidates pass the threshold) and on request
// (collect / rt::collectCycles).
//
// Threads: counts may change on any thread. An object released on another
// thread is marked shared and counts as referenced from outside for the
// collection running then (it is examined again at the next one); a weak
// reference locked on another thread while a collection judges its object
// makes the final re-check fail, and nothing is freed that time. Objects a
// worker changes (adds or removes references in) must not be reachable from
// the main thread's objects while it does: hand them over through queues.

#include <cstdint>

namespace rt {

class Object;

class CycleCollector {
 public:
  struct Stats {
    int64_t candidates = 0;  // buffer entries taken as roots
    int64_t examined = 0;    // objects walked
    int64_t garbage = 0;     // objects found unreachable
    int64_t freed = 0;       // of those, destroyed by this collection
    bool aborted = false;    // another thread changed a count meanwhile: nothing freed, retried next time
  };

  // Collects now, pass after pass until a pass frees nothing (see
  // "Layers"), and returns the number of objects freed. Off the main
  // thread, inside a dispatch or a script call, or inside a running
  // collection it collects nothing and returns 0; the collection then runs
  // whole at the next safe point (maybeCollect).
  static int64_t collect();
  // The frame loop's hook: collects when the candidates have passed the
  // threshold (one pass) or a collection was requested (whole, as
  // `collect`); true when it collected.
  static bool maybeCollect();

  // Objects now in the candidate buffer.
  static int64_t candidates();
  // Candidates that start an automatic collection (default 10,000). After a
  // collection that freed less than 1% of what it walked, the next one waits
  // for twice as many (at most 16 times the threshold); setting the
  // threshold restarts from it.
  static int64_t threshold();
  static void setThreshold(int64_t n);
  // Figures of the last collection.
  static Stats lastStats();
  // Scrubbing clears the object pointers a collection leaves in the spare
  // room of its buffers. A leak checker that scans whole memory blocks reads
  // stale ones as references and misses the cycles they name; with scrubbing
  // its report is exact (tests turn it on for exact leak checks). Off by
  // default; main thread only, between collections.
  static void setScrub(bool on);
  // Whether the calling thread acts as the collector's (main) thread: the
  // main thread once it is known, before that the process's first thread.
  static bool onMainThread() noexcept;

  // Drops a reference to `o`, which the caller knows to hold no reference
  // at this moment (a script's variable cell holding a number): it is in no
  // cycle now, so the candidate test would note nothing, and on the main
  // thread a count that stays above zero drops without it. Otherwise as
  // Object::release.
  static void releaseHoldingNone(const Object* o) noexcept;

  // Event dispatches and script calls mark their extent on the running
  // thread; no collection starts inside one.
  static void enterBusy() noexcept;
  static void leaveBusy() noexcept;
  static bool busy() noexcept;
  class Busy {
   public:
    Busy() noexcept { enterBusy(); }
    ~Busy() { leaveBusy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
  };

 private:
  friend class Object;
  class Graph;
  // Object::release's bookkeeping, before the count drops.
  static void beforeRelease(const Object* o) noexcept;
  // Object::destroyLast: a noted object leaves the buffer; garbage is counted.
  static void dying(const Object* o, uint32_t gc) noexcept;
  static void note(const Object* o) noexcept;
  // One pass, or passes while they free garbage (`whole`).
  static int64_t collectPasses(bool whole);
  static int64_t run();
};

// Collects unreachable cycles now; returns the number of objects freed
// (see CycleCollector::collect).
int64_t collectCycles();

}  // namespace rt
