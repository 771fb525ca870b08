#pragma once
// The id -> definition tables of the game's data kinds follow two rules:
// looking up a non-empty id that the table does not hold traces
// "No <Kind> found: <id>" and gives null (an empty or null id gives null
// silently), and storing under an id the table holds already traces
// "Overwrite <Kind>: <id>" and replaces the entry. A table is null until its
// first entry, so resetting the kind is setting it to null.
//
// Every store and reset through this class counts as a change of the
// definitions (`changes()`); code that keeps answers derived from
// definitions compares the count it saw with the current one and derives
// them again when it moved, so a reload or a mod that registers an entry
// again is seen at once. Code that changes a table some other way calls
// `changed()`.

#include <atomic>
#include <cstdint>

#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"
#include "runtime/LogText.hpp"

namespace mining {

class Registry {
 public:
  // The entry under `id`, or an empty value; `missing` is the trace's text
  // before the id ("No Planet found: "), none when null.
  template <class T>
  static T find(const rt::Ref<rt::StringMap<T>>& table, const rt::String& id, const char* missing) {
    if (id.isNull() || id.empty()) return T();
    if (table)
      if (const T* e = table->find(id)) return *e;
    if (missing) RT_TRACE(rt::Dynamic(rt::String(std::string(missing) + rt::LogText::escape(id.view()))));
    return T();
  }

  // Stores `entry` under `id`, making the table on first use; `overwrite` is
  // the trace's text before the id ("Overwrite Planet: ").
  template <class T>
  static void store(rt::Ref<rt::StringMap<T>>& table, const rt::String& id, const T& entry, const char* overwrite) {
    if (!table) table = rt::make<rt::StringMap<T>>();
    if (table->exists(id)) RT_TRACE(rt::Dynamic(rt::String(overwrite) + id));
    table->set(id, entry);
    changed();
  }

  // Forgets a whole table (the data reset).
  template <class T>
  static void reset(rt::Ref<rt::StringMap<T>>& table) {
    table = nullptr;
    changed();
  }

  // The number of definition changes so far.
  static uint64_t changes() { return changes_.load(std::memory_order_relaxed); }
  // Counts a change made to a table without `store` or `reset`.
  static void changed() { changes_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> changes_{0};
};

}  // namespace mining
