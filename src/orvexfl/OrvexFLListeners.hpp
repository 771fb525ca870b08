#pragma once
// The frame hub's listener list (OrvexFL::listeners): the array of
// registrations in call order, with what makes registering and unregistering
// cost O(1) amortised however many objects take part (a moving or
// tooltip-showing object each joins, so a large area holds thousands).
//
// - An index from each object to the places of its registrations answers
//   a removal without a search (and one of an object that is not registered
//   at once).
// - A removal lets its listener go at once and leaves an empty place in the
//   array; the empty places are taken out together, in one pass, the next
//   time the list is read (through ->, *, get or by name), walked, or added
//   to in front, and by a removal once they are as many as the live entries.
// So whoever reads the list sees it exactly as if each removal had been
// applied when it was made. The index follows the array through this class;
// an array replaced (by name or by assignment) is indexed afresh, and so is
// one edited behind the list's back (by name). The array the list makes
// itself (FrameListenerArray) counts the edits scripts make to it, so any
// edit is noticed. Of an array a script handed in, the list notices a
// changed length, an element other than the indexed one at an indexed
// place, and, when asked to remove an object the index has no place for, a
// registration of it in the array (that check walks the array, so only
// such removals, from a handed-in array, pay for it).
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "orvexfl/FrameListener.hpp"
#include "runtime/Array.hpp"
#include "runtime/Convert.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {

class FrameListenerArray;

class OrvexFLListeners {
 public:
  OrvexFLListeners() = default;
  explicit OrvexFLListeners(rt::Ref<rt::Array<FrameListener>> list) { *this = std::move(list); }
  OrvexFLListeners(const OrvexFLListeners& o) { *this = rt::Ref<rt::Array<FrameListener>>(o.get()); }
  OrvexFLListeners& operator=(const OrvexFLListeners& o);
  OrvexFLListeners& operator=(rt::Ref<rt::Array<FrameListener>> list);
  OrvexFLListeners& operator=(std::nullptr_t) { return *this = rt::Ref<rt::Array<FrameListener>>(); }

  // The array with every recorded removal applied (null when there is none).
  rt::Array<FrameListener>* get() const;
  rt::Array<FrameListener>* operator->() const { return get(); }
  rt::Array<FrameListener>& operator*() const { return *get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(list_); }

  // Appends (or, when `first`, puts in front) a registration; makes the
  // array on the first add.
  void add(const FrameListener& l, bool first);
  // Takes out the first registration of the listener's object, if any.
  void remove(const FrameListener& l);

 private:
  // Takes out the empty places in one pass.
  void flush() const;
  // Indexes the array afresh when it is not the one indexed (replaced, or
  // edited by name: its length or its count of edits changed), or when
  // `force`.
  void reindex(bool force = false) const;
  // The place of the registration numbered `seq` (binary search).
  size_t placeOf(int64_t seq) const;

  mutable rt::Ref<rt::Array<FrameListener>> list_;
  // A number per entry, rising along the array (an add in front takes one
  // below all others), kept beside it: places move when empty ones are
  // taken out, numbers do not.
  mutable std::vector<int64_t> seq_;
  mutable int64_t nextBack_ = 0, nextFront_ = -1;
  // Object -> numbers of its registrations.
  mutable std::unordered_multimap<const rt::Object*, int64_t> at_;
  mutable int32_t empty_ = 0;  // empty places left by removals
  // The array the index is of (its length is seq_'s).
  mutable const rt::Array<FrameListener>* indexed_ = nullptr;
  // That array when the list made it (it counts its edits), and the count
  // the index was built at.
  mutable const FrameListenerArray* counted_ = nullptr;
  mutable uint64_t indexedEdits_ = 0;
};

}  // namespace orvexfl

// By name the list reads as its array (see rt::Convert<FrameListener>).
template <>
struct rt::Convert<orvexfl::OrvexFLListeners> {
  static orvexfl::OrvexFLListeners from(const rt::Dynamic& d) {
    return orvexfl::OrvexFLListeners(rt::Convert<rt::Ref<rt::Array<orvexfl::FrameListener>>>::from(d));
  }
  static rt::Dynamic to(const orvexfl::OrvexFLListeners& v) {
    return rt::Convert<rt::Ref<rt::Array<orvexfl::FrameListener>>>::to(rt::Ref<rt::Array<orvexfl::FrameListener>>(v.get()));
  }
};
