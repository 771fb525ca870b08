#include "platform/display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

namespace platform::display {

namespace {

constexpr const char* kNotAChild = "The display object is not a child of this container";
constexpr const char* kBadIndex = "Index out of bounds";
constexpr const char* kCycle = "A display object cannot be added to itself or to one of its descendants";
constexpr const char* kStageChild = "A stage cannot be added to a container";

// Bumped by every attach and detach, so a walk can tell whether the list
// changed under it.
uint64_t structureVersion = 0;

bool isInside(const DisplayObject* o, const DisplayObject* root) {
  for (const DisplayObject* p = o; p; p = p->parentRaw())
    if (p == root) return true;
  return false;
}

// Tells one object of a stage change. A telling pass hands in `spare`: the
// event of its last telling, used again when no listener kept it (nor
// changed what it says), so that a pass over many objects does not allocate
// an event for each; the pass lets it go when it ends.
void tell(DisplayObject& o, rt::Atom type, rt::Ref<rt::Event>& spare) {
  if (!o.hasEventListener(type)) return;
  rt::Ref<rt::Event> e = std::move(spare);
  if (!e || e->refCount() > 1 || e->type != type || e->bubbles || e->cancelable) e = rt::make<rt::Event>(type);
  o.dispatchEvent(e);
  if (e->refCount() > 1) return;  // a listener kept it: the next object gets a fresh one
  // As a fresh event stands, but for having been dispatched (which makes
  // the next dispatch start it afresh).
  e->target = nullptr;
  e->currentTarget = nullptr;
  e->eventPhase = rt::Event::AT_TARGET;
  spare = std::move(e);
}

// A telling pass's spare event of one type: the one the stage the pass
// works on keeps between passes (see Stage::__spareStageEvent), given back
// when the pass ends if no listener kept it. Nested passes each take their
// own (the stage's is taken by the first). Without a stage the pass starts
// without one and lets it go.
class SpareEvent {
 public:
  SpareEvent(Stage* stage, bool added) : stage_(stage), added_(added) {
    if (stage_) e = std::move(stage_->__spareStageEvent(added_));
  }
  ~SpareEvent() {
    if (stage_ && e && e->refCount() == 1 && !stage_->__spareStageEvent(added_))
      stage_->__spareStageEvent(added_) = std::move(e);
  }
  SpareEvent(const SpareEvent&) = delete;
  SpareEvent& operator=(const SpareEvent&) = delete;

  rt::Ref<rt::Event> e;

 private:
  rt::Ref<Stage> stage_;  // held: a listener may let the last other reference go
  bool added_;
};

}  // namespace

DisplayObjectContainer::DisplayObjectContainer() { kids_ = &children_; }

DisplayObjectContainer::~DisplayObjectContainer() {
  // The children outlive this container only through other references; they
  // no longer have a parent.
  for (auto& c : children_) {
    c->parent_ = nullptr;
    c->__invalidateTransform();
    c->__invalidateAppearance();
  }
  kids_ = nullptr;
}

// --- structure without events ------------------------------------------------------

namespace {

// One step of a pre-order walk: a child list and the next index in it.
struct WalkFrame {
  const ChildList* kids;
  size_t next;
};

// The walk's stack, kept between walks. A walk calls nothing that could
// start another, so one stack serves them all.
std::vector<WalkFrame>& walkFrames() {
  thread_local std::vector<WalkFrame> frames;
  frames.clear();
  return frames;
}

// A list of held display objects for one telling pass, taken from a small
// store of lists and given back (emptied) when the pass ends, so passes do
// not allocate. Passes nest (a listener adds or removes children), each
// with its own list. The store keeps at most kKept lists of at most
// kKeptCapacity entries.
// `Entry` is the container's own Held (named by its members).
template <class Entry>
class HeldList {
 public:
  HeldList() {
    std::vector<List>& s = store();
    if (!s.empty()) {
      list_ = std::move(s.back());
      s.pop_back();
    }
  }
  ~HeldList() {
    list_.clear();  // the objects are let go here, as the pass ends
    std::vector<List>& s = store();
    if (s.size() < kKept && list_.capacity() <= kKeptCapacity) s.push_back(std::move(list_));
  }
  HeldList(const HeldList&) = delete;
  HeldList& operator=(const HeldList&) = delete;

  std::vector<Entry>& get() { return list_; }

 private:
  using List = std::vector<Entry>;
  static constexpr size_t kKept = 8;
  static constexpr size_t kKeptCapacity = 1 << 14;
  static std::vector<List>& store() {
    thread_local std::vector<List> lists;
    return lists;
  }
  List list_;
};

}  // namespace

void DisplayObjectContainer::subtree(DisplayObject& root, std::vector<Held>& out) {
  // Pre-order without recursion, over a stack of (children, next index);
  // a subtree without stage listeners is not entered.
  out.clear();
  out.push_back({rt::Ref<DisplayObject>(&root), root.earsBelow_ == 0});
  if (root.earsBelow_ == 0) return;
  std::vector<WalkFrame>& frames = walkFrames();
  if (root.kids_) frames.push_back({root.kids_, 0});
  while (!frames.empty()) {
    WalkFrame& f = frames.back();
    if (f.next >= f.kids->size()) {
      frames.pop_back();
      continue;
    }
    DisplayObject* k = (*f.kids)[f.next++].get();
    const bool quiet = k->earsBelow_ == 0;
    out.push_back({rt::Ref<DisplayObject>(k), quiet});
    if (!quiet && k->kids_ && !k->kids_->empty()) frames.push_back({k->kids_, 0});
  }
}

template <class F>
void DisplayObjectContainer::eachBelow(DisplayObject& root, F f) {
  f(root);
  if (!root.kids_ || root.kids_->empty()) return;
  std::vector<WalkFrame>& frames = walkFrames();
  frames.push_back({root.kids_, 0});
  while (!frames.empty()) {
    WalkFrame& fr = frames.back();
    if (fr.next >= fr.kids->size()) {
      frames.pop_back();
      continue;
    }
    DisplayObject* k = (*fr.kids)[fr.next++].get();
    f(*k);
    if (k->kids_ && !k->kids_->empty()) frames.push_back({k->kids_, 0});
  }
}

void DisplayObjectContainer::setStage(DisplayObject& root, Stage* stage) {
  if (root.stage_ == stage) return;  // a subtree shares one stage
  root.stage_ = stage;
  if (!root.kids_ || root.kids_->empty()) return;
  // Nothing runs while the field is set, so the walk holds no object.
  std::vector<WalkFrame>& frames = walkFrames();
  frames.push_back({root.kids_, 0});
  while (!frames.empty()) {
    WalkFrame& f = frames.back();
    if (f.next >= f.kids->size()) {
      frames.pop_back();
      continue;
    }
    DisplayObject* k = (*f.kids)[f.next++].get();
    k->stage_ = stage;
    if (k->kids_ && !k->kids_->empty()) frames.push_back({k->kids_, 0});
  }
}

void DisplayObjectContainer::attach(const rt::Ref<DisplayObject>& child, size_t index) {
  children_.insert(index, child);
  child->parent_ = this;
  if (child->earsBelow_ != 0) addEarsUp(child->earsBelow_);
  child->__invalidateTransform();
  child->__invalidateAppearance();
  setStage(*child, stage_);
  ++structureVersion;
}

void DisplayObjectContainer::detach(size_t index) {
  rt::Ref<DisplayObject> child = children_.take(index);
  if (stage_) stage_->__dropFocusWithin(*child);
  child->parent_ = nullptr;
  if (child->earsBelow_ != 0) addEarsUp(-child->earsBelow_);
  child->__invalidateTransform();
  child->__invalidateAppearance();
  setStage(*child, nullptr);
  ++structureVersion;
}

size_t DisplayObjectContainer::indexOf(const DisplayObject* child) const {
  // From both ends at once: the children most often looked for (the one
  // just added on top, the bottom one a teardown takes first) are found at
  // once in a container of thousands.
  const size_t n = children_.size();
  for (size_t lo = 0, hi = n; lo < hi;) {
    if (children_[lo].get() == child) return lo;
    if (children_[--hi].get() == child) return hi;
    ++lo;
  }
  return n;
}

void DisplayObjectContainer::checkAddable(const DisplayObject& child) const {
  // Asked of every child added: a flag the stage's constructor sets, not a
  // cast (a failed cast walks the child's whole class hierarchy).
  if (child.isStage_) rt::throwString(kStageChild);
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (p == &child) rt::throwString(kCycle);
}

// --- stage membership ----------------------------------------------------------------

// A subtree without listeners hears nothing; each object's record of what it
// was last told is set as telling it would have set it.
void DisplayObjectContainer::settleQuiet(DisplayObject& root) {
  eachBelow(root, [](DisplayObject& o) { o.announcedOnStage_ = o.stage_ != nullptr; });
}

// The same for a subtree that hears its removal while still on the stage.
void DisplayObjectContainer::settleLeaving(DisplayObject& root) {
  eachBelow(root, [](DisplayObject& o) {
    if (o.stage_) o.announcedOnStage_ = false;
  });
}

void DisplayObjectContainer::syncEntries(std::vector<Held>& list, rt::Ref<rt::Event>& added,
                                         rt::Ref<rt::Event>& removed) {
  for (Held& h : list) {
    DisplayObject& o = *h.o;
    if (h.quiet) {
      syncQuiet(o, added, removed);
      continue;
    }
    const bool on = o.stage_ != nullptr;
    if (on == o.announcedOnStage_) continue;
    o.announcedOnStage_ = on;
    if (on)
      tell(o, rt::Event::ADDED_TO_STAGE, added);
    else
      tell(o, rt::Event::REMOVED_FROM_STAGE, removed);
  }
}

void DisplayObjectContainer::syncQuiet(DisplayObject& root, rt::Ref<rt::Event>& added,
                                       rt::Ref<rt::Event>& removed) {
  if (root.earsBelow_ == 0) {
    settleQuiet(root);
    return;
  }
  // A listener of the pass gave some object of it a stage listener: its
  // objects are told, in order, as the subtree stands now.
  HeldList<Held> held;
  subtree(root, held.get());
  syncEntries(held.get(), added, removed);
}

void DisplayObjectContainer::__syncStage(DisplayObject& root) {
  if (root.earsBelow_ == 0) {
    settleQuiet(root);
    return;
  }
  if (!root.kids_ || root.kids_->empty()) {
    const bool on = root.stage_ != nullptr;
    if (on == root.announcedOnStage_) return;
    rt::Ref<DisplayObject> hold(&root);
    root.announcedOnStage_ = on;
    SpareEvent spare(root.stage_, on);
    tell(root, on ? rt::Event::ADDED_TO_STAGE : rt::Event::REMOVED_FROM_STAGE, spare.e);
    return;
  }
  HeldList<Held> held;
  // Let go (or given back) before the objects.
  SpareEvent added(root.stage_, true), removed(root.stage_, false);
  subtree(root, held.get());
  syncEntries(held.get(), added.e, removed.e);
}

bool DisplayObjectContainer::removalEntries(DisplayObject& child, const DisplayObjectContainer* from,
                                            uint64_t version, std::vector<Held>& list,
                                            rt::Ref<rt::Event>& spare) {
  for (Held& h : list) {
    DisplayObject& o = *h.o;
    if (child.parent_ != from) return false;  // a listener moved the whole subtree: it is not leaving
    if (structureVersion != version && !isInside(&o, &child)) continue;  // moved out of it meanwhile
    if (h.quiet) {
      if (!removalQuiet(child, from, version, o, spare)) return false;
      continue;
    }
    if (!o.announcedOnStage_ || !o.stage_) continue;
    o.announcedOnStage_ = false;
    tell(o, rt::Event::REMOVED_FROM_STAGE, spare);
  }
  return true;
}

bool DisplayObjectContainer::removalQuiet(DisplayObject& child, const DisplayObjectContainer* from,
                                          uint64_t version, DisplayObject& root, rt::Ref<rt::Event>& spare) {
  if (root.earsBelow_ == 0) {
    // Still inside the leaving subtree (checked by the caller), and so is
    // all of its own subtree.
    settleLeaving(root);
    return true;
  }
  HeldList<Held> held;
  subtree(root, held.get());
  return removalEntries(child, from, version, held.get(), spare);
}

void DisplayObjectContainer::announceRemoval(DisplayObject& child) {
  DisplayObjectContainer* from = child.parent_;
  const uint64_t version = structureVersion;
  if (child.earsBelow_ == 0) {
    settleLeaving(child);
    return;
  }
  HeldList<Held> held;
  SpareEvent spare(child.stage_, false);  // let go (or given back) before the objects
  subtree(child, held.get());
  removalEntries(child, from, version, held.get(), spare.e);
}

void DisplayObjectContainer::removeWithEvents(const rt::Ref<DisplayObject>& child) {
  rt::Ref<DisplayObject> keep = child;
  const bool told = stage_ != nullptr;
  const uint64_t version = structureVersion;
  if (told) announceRemoval(*keep);
  // Whether the listeners changed the list while the subtree was told (else
  // every object of it has heard its removal, and no walk is needed after).
  const bool changed = structureVersion != version;
  if (keep->parent_ == this) detach(indexOf(keep.get()));
  // Objects that joined the leaving subtree while it was being told heard
  // "addedToStage" then; they hear "removedFromStage" now.
  if (told && changed) __syncStage(*keep);
}

// --- public operations ---------------------------------------------------------------

rt::Ref<DisplayObject> DisplayObjectContainer::addChild(const rt::Ref<DisplayObject>& child) {
  DisplayObject& c = *child;
  return addChildAt(child, c.parent_ == this ? get_numChildren() - 1 : get_numChildren());
}

rt::Ref<DisplayObject> DisplayObjectContainer::addChildAt(const rt::Ref<DisplayObject>& child, int32_t index) {
  DisplayObject& c = *child;
  checkAddable(c);
  if (c.parent_ == this) {
    setChildIndex(child, std::min(index, get_numChildren() - 1));
    return child;
  }
  if (index < 0 || index > get_numChildren()) rt::throwString(kBadIndex);
  rt::Ref<DisplayObject> keep = child;
  DisplayObjectContainer* old = c.parent_;
  // Leaving the stage for a parent that is not on it: the subtree is told
  // while it is still on the stage (rule 3).
  const bool leaving = old && old->stage_ && !stage_;
  if (leaving) {
    announceRemoval(c);
    checkAddable(c);  // its listeners may have rearranged the list
  }
  if (c.parent_) {
    DisplayObjectContainer* from = c.parent_;
    if (from->stage_ && from->stage_ != stage_) from->stage_->__dropFocusWithin(c);
    // Moving between two parents on one stage keeps the subtree's stage (and
    // focus) throughout; `keep` holds the child meanwhile.
    rt::Ref<DisplayObject> moved = from->children_.take(from->indexOf(&c));
    c.parent_ = nullptr;
    if (c.earsBelow_ != 0) from->addEarsUp(-c.earsBelow_);
    ++structureVersion;
  }
  attach(keep, std::min(static_cast<size_t>(index), children_.size()));
  if (leaving || (c.stage_ != nullptr) != c.announcedOnStage_) __syncStage(c);
  return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChild(const rt::Ref<DisplayObject>& child) {
  const DisplayObject& c = *child;
  if (c.parent_ != this) rt::throwString(kNotAChild);
  removeWithEvents(child);
  return child;
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
  if (index < 0 || index >= get_numChildren()) rt::throwString(kBadIndex);
  rt::Ref<DisplayObject> child = children_[static_cast<size_t>(index)];
  removeWithEvents(child);
  return child;
}

void DisplayObjectContainer::removeChildren(int32_t beginIndex, int32_t endIndex) {
  if (children_.empty()) return;
  endIndex = std::min(endIndex, get_numChildren() - 1);
  if (beginIndex < 0 || beginIndex > endIndex) rt::throwString(kBadIndex);
  std::vector<rt::Ref<DisplayObject>> doomed(children_.begin() + beginIndex, children_.begin() + endIndex + 1);
  for (auto& c : doomed)
    if (c->parent_ == this) removeWithEvents(c);
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int32_t index) const {
  if (index < 0 || index >= get_numChildren()) rt::throwString(kBadIndex);
  return children_[static_cast<size_t>(index)];
}

rt::Ref<DisplayObject> DisplayObjectContainer::getChildByName(const rt::String& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

int32_t DisplayObjectContainer::getChildIndex(const rt::Ref<DisplayObject>& child) const {
  const size_t i = indexOf(child.get());
  if (!child || i == children_.size()) rt::throwString(kNotAChild);
  return static_cast<int32_t>(i);
}

void DisplayObjectContainer::setChildIndex(const rt::Ref<DisplayObject>& child, int32_t index) {
  const size_t from = static_cast<size_t>(getChildIndex(child));
  if (index < 0 || index >= get_numChildren()) rt::throwString(kBadIndex);
  const size_t to = static_cast<size_t>(index);
  if (from < to)
    std::rotate(children_.begin() + static_cast<std::ptrdiff_t>(from),
                children_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                children_.begin() + static_cast<std::ptrdiff_t>(to) + 1);
  else if (to < from)
    std::rotate(children_.begin() + static_cast<std::ptrdiff_t>(to),
                children_.begin() + static_cast<std::ptrdiff_t>(from),
                children_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

void DisplayObjectContainer::swapChildrenAt(int32_t index1, int32_t index2) {
  const int32_t n = get_numChildren();
  if (index1 < 0 || index1 >= n || index2 < 0 || index2 >= n) rt::throwString(kBadIndex);
  std::swap(children_[static_cast<size_t>(index1)], children_[static_cast<size_t>(index2)]);
}

bool DisplayObjectContainer::contains(const rt::Ref<DisplayObject>& child) const {
  return child && isInside(child.get(), this);
}

void DisplayObjectContainer::__renderGL(render::RenderSession& rs) {
  DisplayObject::__renderGL(rs);
  for (size_t i = 0; i < children_.size(); ++i) {
    DisplayObject* c = children_[i].get();
    if (c->visible_) c->__renderGL(rs);
  }
}

}  // namespace platform::display

RT_REGISTER(platform::display::DisplayObjectContainer, "platform.display.DisplayObjectContainer",
            platform::display::InteractiveObject)
void platform::display::DisplayObjectContainer::__reflect(rt::ClassBuilder<DisplayObjectContainer>& b) {
  using C = DisplayObjectContainer;
  b.ctor<>()
      .property("numChildren", &C::get_numChildren, nullptr)
      .field("mouseChildren", &C::mouseChildren)
      .method("addChild", &C::addChild)
      .method("addChildAt", &C::addChildAt)
      .method("removeChild", &C::removeChild)
      .method("removeChildAt", &C::removeChildAt)
      .method("removeChildren", &C::removeChildren, rt::opt(0), rt::opt(0x7fffffff))
      .method("getChildAt", &C::getChildAt)
      .method("getChildByName", &C::getChildByName)
      .method("getChildIndex", &C::getChildIndex)
      .method("setChildIndex", &C::setChildIndex)
      .method("swapChildrenAt", &C::swapChildrenAt)
      .method("contains", &C::contains);
}
