#include "orvexfl/OrvexFLListeners.hpp"

#include <algorithm>

#include "orvexfl/FrameListenerArray.hpp"
#include <utility>

namespace orvexfl {

namespace {
// A list compacts itself on a removal once it has more empty places than
// this and than live entries.
constexpr int32_t kCompactFrom = 64;
}  // namespace

OrvexFLListeners& OrvexFLListeners::operator=(const OrvexFLListeners& o) {
  if (this != &o) *this = rt::Ref<rt::Array<FrameListener>>(o.get());
  return *this;
}

OrvexFLListeners& OrvexFLListeners::operator=(rt::Ref<rt::Array<FrameListener>> list) {
  flush();  // whoever still holds the old array sees it without empty places
  list_ = std::move(list);
  reindex(true);
  return *this;
}

void OrvexFLListeners::reindex(bool force) const {
  const rt::Array<FrameListener>* now = list_.get();
  if (force || now != indexed_) counted_ = dynamic_cast<const FrameListenerArray*>(now);
  if (!force && now == indexed_ && (!now || now->items().size() == seq_.size()) &&
      (!counted_ || counted_->edits() == indexedEdits_))
    return;
  at_.clear();
  seq_.clear();
  empty_ = 0;
  nextBack_ = 0;
  nextFront_ = -1;
  indexed_ = now;
  indexedEdits_ = counted_ ? counted_->edits() : 0;
  if (!now) return;
  const auto& v = now->items();
  at_.reserve(v.size());
  seq_.reserve(v.size());
  for (const FrameListener& l : v) {
    const int64_t n = nextBack_++;
    seq_.push_back(n);
    if (l.object)
      at_.emplace(l.object.get(), n);
    else
      ++empty_;  // taken out on the next read
  }
}

size_t OrvexFLListeners::placeOf(int64_t seq) const {
  return static_cast<size_t>(std::lower_bound(seq_.begin(), seq_.end(), seq) - seq_.begin());
}

rt::Array<FrameListener>* OrvexFLListeners::get() const {
  if (empty_ > 0) flush();
  return list_.get();
}

void OrvexFLListeners::flush() const {
  if (!list_ || empty_ == 0) return;
  reindex();
  auto& v = list_->items();
  size_t w = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].object) continue;
    if (w != i) {
      v[w] = std::move(v[i]);
      seq_[w] = seq_[i];
    }
    ++w;
  }
  v.resize(w);
  seq_.resize(w);
  empty_ = 0;
}

void OrvexFLListeners::add(const FrameListener& l, bool first) {
  if (!list_) list_ = rt::make<FrameListenerArray>();
  reindex();
  const int64_t n = first ? nextFront_-- : nextBack_++;
  if (first) {
    list_->unshift(l);
    seq_.insert(seq_.begin(), n);
  } else {
    list_->push(l);
    seq_.push_back(n);
  }
  at_.emplace(l.object.get(), n);
}

void OrvexFLListeners::remove(const FrameListener& l) {
  if (!list_) return;
  reindex();
  const rt::Object* o = l.object.get();
  auto& v = list_->items();
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto range = at_.equal_range(o);
    auto best = at_.end();
    bool stale = false;
    for (auto it = range.first; it != range.second; ++it) {
      const size_t p = placeOf(it->second);
      if (p >= v.size() || seq_[p] != it->second || v[p].object.get() != o) {
        stale = true;  // the array was edited in place by name
        continue;
      }
      if (best == at_.end() || it->second < best->second) best = it;
    }
    // An array the list did not make counts no edits: one that names the
    // object where the index has none was edited in place by name.
    if (!stale && attempt == 0 && best == at_.end() && !counted_)
      stale = std::any_of(v.begin(), v.end(), [o](const FrameListener& e) { return e.object.get() == o; });
    if (stale && attempt == 0) {
      reindex(true);
      continue;
    }
    if (best == at_.end()) return;  // not registered
    // Let go after the list is consistent: its destruction may register or
    // unregister others.
    const size_t p = placeOf(best->second);
    FrameListener gone = std::move(v[p]);
    v[p] = FrameListener();
    at_.erase(best);
    ++empty_;
    if (empty_ > kCompactFrom && static_cast<size_t>(empty_) * 2 > v.size()) flush();
    return;
  }
}

}  // namespace orvexfl
