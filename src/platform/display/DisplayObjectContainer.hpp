#pragma once
// A display object with children, drawn in index order: index 0 at the
// bottom, the last child on top. The container owns its children; a child's
// `parent` is a back-pointer that the container clears when it goes.
//
// Adding a child that already has a parent moves it (from another container,
// or to a new index in this one). Adding a container to itself or to one of
// its descendants throws "A display object cannot be added to itself or to
// one of its descendants", adding a stage "A stage cannot be added to a
// container"; an index out of range throws "Index out of
// bounds"; removing or asking for a display object that is not a child
// throws "The display object is not a child of this container".
//
// Stage membership events. Every display object remembers whether it was
// last told "addedToStage" or "removedFromStage" (neither, at first: off the
// stage). The rule:
//  1. An object hears "addedToStage" when it has come onto the stage and was
//     last told it is off it, and "removedFromStage" when it is leaving or
//     has left the stage and was last told it is on it. So each object hears
//     the two strictly alternately, and only for a real change: moving an
//     object between two parents that are both on the stage sends nothing.
//  2. Adding: the change is made first, then the objects of the added
//     subtree are told, parent before children, in child order, as the
//     subtree stood when telling began. `stage` is set in the listeners.
//  3. Removing (also moving off the stage): the objects of the leaving
//     subtree are told first, parent before children, while they are still
//     on the stage (so `stage` still answers in the listeners); then the
//     child is detached, unless a listener has moved it meanwhile (then it
//     stays where the listener put it).
//  4. Listeners may add and remove objects meanwhile. Each such change tells
//     its own objects at once (nested), by the same rule; when the outer walk
//     reaches an object it tells it only what is still news to it (its
//     membership now against what it was last told). An object added during
//     the walk therefore hears "addedToStage" once, at its addition; an
//     object taken off the stage before the walk reached it hears nothing;
//     an object that a listener moves out of the leaving subtree to a place
//     on the stage hears nothing. After the outer change returns, every
//     object's last message matches where it is.
//  5. A listener that throws ends the walk and the exception passes to the
//     caller; the objects not reached yet hear nothing of that change (their
//     next real change tells them). An addition has been made by then; a
//     removal has not (the child stays attached).
// Cost: a pass gathers and holds only the objects of subtrees where some
// object listens to "addedToStage" or "removedFromStage" (each object keeps
// the count of such objects in its subtree); of a subtree where none does,
// it sets what each object was last told, in one sweep when it reaches it
// and without an event, which is what telling it would have done.
// The keyboard focus is dropped (set to null, without focus events) when the
// focused object leaves the stage.

#include <cstdint>
#include <vector>

#include "platform/display/ChildList.hpp"
#include "platform/display/InteractiveObject.hpp"

namespace platform::display {

class DisplayObjectContainer : public InteractiveObject {
 public:
  RT_CLASS(DisplayObjectContainer)

  DisplayObjectContainer();
  ~DisplayObjectContainer() override;

  int32_t get_numChildren() const { return static_cast<int32_t>(children_.size()); }
  // Adds on top; returns the child.
  rt::Ref<DisplayObject> addChild(const rt::Ref<DisplayObject>& child);
  // Adds at `index` (0..numChildren; numChildren - 1 when moving a child
  // within this container); the children from there on move up.
  rt::Ref<DisplayObject> addChildAt(const rt::Ref<DisplayObject>& child, int32_t index);
  rt::Ref<DisplayObject> removeChild(const rt::Ref<DisplayObject>& child);
  rt::Ref<DisplayObject> removeChildAt(int32_t index);
  // Removes the children that stand at beginIndex..endIndex (inclusive;
  // endIndex is clamped to the last child) when the call starts, one by one
  // from the bottom; a child a listener has moved elsewhere meanwhile stays
  // there. Nothing happens without children.
  void removeChildren(int32_t beginIndex = 0, int32_t endIndex = 0x7fffffff);
  rt::Ref<DisplayObject> getChildAt(int32_t index) const;
  // The first child with that name, null when there is none.
  rt::Ref<DisplayObject> getChildByName(const rt::String& name) const;
  int32_t getChildIndex(const rt::Ref<DisplayObject>& child) const;
  // Moves a child to `index` (0..numChildren - 1); the others close up.
  void setChildIndex(const rt::Ref<DisplayObject>& child, int32_t index);
  void swapChildrenAt(int32_t index1, int32_t index2);
  // Whether `child` is this container or one of its descendants.
  bool contains(const rt::Ref<DisplayObject>& child) const;

  // Whether the children receive the mouse (else hits on them go to this
  // container).
  bool mouseChildren = true;

  // The children, for the renderer and the list's own walks.
  const ChildList& __children() const noexcept { return children_; }

  // Draws the own content, then the visible children in order.
  void __renderGL(render::RenderSession& rs) override;

  // Brings what every object of the subtree of `root` was last told in line
  // with where it is now (rule 4 above), telling the objects that need it.
  static void __syncStage(DisplayObject& root);

 private:
  friend class Stage;

  // Detaches `child` (at `index`) from this container and sets the stage of
  // its subtree; no events.
  void detach(size_t index);
  // Inserts `child` (without a parent) at `index` and sets the stage of its
  // subtree; no events.
  void attach(const rt::Ref<DisplayObject>& child, size_t index);
  // Tells the subtree of `child` (a child of this container on the stage)
  // "removedFromStage" while it is still attached (rule 3).
  static void announceRemoval(DisplayObject& child);
  // Removes a child from this container with the events of the rule.
  void removeWithEvents(const rt::Ref<DisplayObject>& child);
  size_t indexOf(const DisplayObject* child) const;
  // One object of a telling pass, held for the pass. A quiet one stands for
  // its whole subtree, where no object had a stage listener when the pass
  // began: the pass does not gather those objects one by one.
  struct Held {
    rt::Ref<DisplayObject> o;
    bool quiet;
  };
  // The subtree of `root`, parent before children, in child order, held by
  // `out` (emptied first); a subtree without stage listeners is one quiet
  // entry. No event runs while it is gathered.
  static void subtree(DisplayObject& root, std::vector<Held>& out);
  // Calls `f` on every object of the subtree of `root`, parent before
  // children, holding nothing: `f` must not run code that could change the
  // list.
  template <class F>
  static void eachBelow(DisplayObject& root, F f);
  // What the objects of a subtree without listeners were last told, set as
  // telling them would set it: to where they are (settleQuiet), or to off
  // the stage for a subtree that hears its removal (settleLeaving).
  static void settleQuiet(DisplayObject& root);
  static void settleLeaving(DisplayObject& root);
  // The steps of a pass (rule 4) over gathered entries, and over one quiet
  // subtree when the pass reaches it: while it still has no listener, what
  // its objects were last told is brought in line at once; one that gained
  // listeners since is gathered and told as it stands now.
  static void syncEntries(std::vector<Held>& list, rt::Ref<rt::Event>& added, rt::Ref<rt::Event>& removed);
  static void syncQuiet(DisplayObject& root, rt::Ref<rt::Event>& added, rt::Ref<rt::Event>& removed);
  // Likewise for a removal's pass (rule 3) over the leaving subtree of
  // `child`, detached from `from`, with the structure at `version` when it
  // began; false when the pass must end (a listener moved `child`).
  static bool removalEntries(DisplayObject& child, const DisplayObjectContainer* from, uint64_t version,
                             std::vector<Held>& list, rt::Ref<rt::Event>& spare);
  static bool removalQuiet(DisplayObject& child, const DisplayObjectContainer* from, uint64_t version,
                           DisplayObject& root, rt::Ref<rt::Event>& spare);
  // Sets the stage of every object of the subtree.
  static void setStage(DisplayObject& root, Stage* stage);
  void checkAddable(const DisplayObject& child) const;

  ChildList children_;
};

}  // namespace platform::display
