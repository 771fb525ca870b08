#pragma once
// The array the frame hub makes for its listener list: an ordinary
// rt::Array<FrameListener> (scripts read and write it by name as any array)
// that counts the changes made to it through its dynamic face, the face
// scripts reach. The hub's index of the list compares that count with the
// one it was built at, so an element a script replaced in place, or a pop
// followed by a push, is noticed although the length did not change. The
// hub's own changes go through the typed face and leave the count alone.
//
// Main thread only.

#include <cstdint>

#include "orvexfl/FrameListener.hpp"
#include "runtime/Array.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Ref.hpp"

namespace orvexfl {

class FrameListenerArray : public rt::Array<FrameListener> {
 public:
  // Changes made through the dynamic face so far.
  uint64_t edits() const noexcept { return edits_; }

  void setDyn(int32_t i, const rt::Dynamic& v) override {
    Edit e(*this);
    Array::setDyn(i, v);
  }
  void pushDyn(const rt::Dynamic& v) override {
    Edit e(*this);
    Array::pushDyn(v);
  }
  rt::Dynamic popDyn() override {
    Edit e(*this);
    return Array::popDyn();
  }
  rt::Dynamic shiftDyn() override {
    Edit e(*this);
    return Array::shiftDyn();
  }
  void unshiftDyn(const rt::Dynamic& v) override {
    Edit e(*this);
    Array::unshiftDyn(v);
  }
  void insertDyn(int32_t pos, const rt::Dynamic& v) override {
    Edit e(*this);
    Array::insertDyn(pos, v);
  }
  bool removeDyn(const rt::Dynamic& v) override {
    Edit e(*this);
    return Array::removeDyn(v);
  }
  rt::Ref<rt::ArrayBase> spliceDyn(int32_t pos, int32_t len) override {
    Edit e(*this);
    return Array::spliceDyn(pos, len);
  }
  void sortDyn(const rt::Dynamic& cmp) override {
    Edit e(*this);
    Array::sortDyn(cmp);
  }
  void reverse() override {
    Edit e(*this);
    Array::reverse();
  }
  void resize(int32_t n) override {
    Edit e(*this);
    Array::resize(n);
  }
  void resizeDyn(int32_t n) override {
    Edit e(*this);
    Array::resizeDyn(n);
  }

 private:
  // Counted before and after: a sort's comparator (a script) may itself
  // make the hub read the list while the change is under way.
  struct Edit {
    explicit Edit(FrameListenerArray& a) : a_(a) { ++a_.edits_; }
    ~Edit() { ++a_.edits_; }
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    FrameListenerArray& a_;
  };

  uint64_t edits_ = 0;
};

}  // namespace orvexfl
