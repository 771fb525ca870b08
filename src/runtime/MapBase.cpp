/*
 * Gives the map kinds their shared iterators, text form and script-visible members, built on the
 * virtual accessors that each kind supplies. A request for an iterator first charges the run
 * budget for the map's current size, then copies the keys, values or records into a vector that
 * the new iterator owns. Later changes to the map's entries do not reach an iterator already made.
 */
#include "runtime/MapBase.hpp"

#include <algorithm>

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/TextForm.hpp"

namespace rt {

namespace {

// Walks a snapshot of values taken when it was made. The snapshot is charged
// to the running script when taken and given back when the iterator goes.
class MapSnapshotIterator : public Object {
 public:
  explicit MapSnapshotIterator(std::vector<Dynamic> v) : values_(std::move(v)) {}
  ~MapSnapshotIterator() override { RunBudget::releaseMemory(bytes(values_.size())); }
  static int64_t bytes(size_t n) { return static_cast<int64_t>(n * sizeof(Dynamic)); }
  // Charges a snapshot of `n` values before it is taken.
  static void charge(int32_t n) { RunBudget::chargeItems(n, sizeof(Dynamic)); }
  bool hasNext() { return pos_ < values_.size(); }
  // Past the end this gives null, just as a stored null does, so callers need hasNext to tell the
  // two apart.
  Dynamic next() { return pos_ < values_.size() ? values_[pos_++] : Dynamic(); }
  // values_ is not a reflected field, so Object's defaults, which go by the traced fields of the
  // class, would miss these references. Hence the overrides here.
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override {
    Object::__traverse(t);
    for (const Dynamic& v : values_) t.visit(v);
  }
  void __clearRefs() override {
    Object::__clearRefs();
    // values_ is emptied before the values are released, so a destructor that reaches this
    // iterator again finds it finished.
    std::vector<Dynamic> gone = std::move(values_);
    values_.clear();
  }
  RT_CLASS(MapSnapshotIterator)
 private:
  std::vector<Dynamic> values_;
  size_t pos_ = 0;
};

}  // namespace

RT_REGISTER(MapSnapshotIterator, "rt.MapIterator", Object)
void MapSnapshotIterator::__reflect(ClassBuilder<MapSnapshotIterator>& b) {
  b.method("hasNext", &MapSnapshotIterator::hasNext).method("next", &MapSnapshotIterator::next);
}

Ref<Object> MapBase::keysIterator() const {
  MapSnapshotIterator::charge(sizeDyn());
  return make<MapSnapshotIterator>(keysDyn());
}
Ref<Object> MapBase::valuesIterator() const {
  MapSnapshotIterator::charge(sizeDyn());
  return make<MapSnapshotIterator>(valuesDyn());
}

Ref<Object> MapBase::keyValueIterator() const {
  static const Atom kKey("key"), kValue("value");
  MapSnapshotIterator::charge(sizeDyn());
  std::vector<Dynamic> records;
  for (auto& [k, v] : entriesDyn()) records.emplace_back(anon({{kKey, k}, {kValue, v}}));
  return make<MapSnapshotIterator>(std::move(records));
}

String MapBase::toString() { return TextForm::of(*this); }

RT_REGISTER(MapBase, "Map", Object)
void MapBase::__reflect(ClassBuilder<MapBase>& b) {
  // The accessors are virtual, so binding them once here reaches the override of the map's own
  // kind.
  b.method("get", &MapBase::getDyn)
      .method("set", &MapBase::setDyn)
      .method("exists", &MapBase::existsDyn)
      .method("remove", &MapBase::removeDyn)
      .method("keys", &MapBase::keysIterator)
      .method("iterator", &MapBase::valuesIterator)
      .method("keyValueIterator", &MapBase::keyValueIterator)
      .method("clear", &MapBase::clearDyn)
      .method("copy", &MapBase::copyDyn)
      .method("count", &MapBase::sizeDyn)
      .property("size", &MapBase::sizeDyn, nullptr)
      .method("toString", &MapBase::toString);
}

}  // namespace rt
