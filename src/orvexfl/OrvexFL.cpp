/*
 * Runs the per-frame walk over the registered listeners and holds helpers for on-screen tests and
 * for removing display objects. enter_frame turns elapsed time into a scaled delta, returns early
 * when speed is 0 or the pause test is true, and otherwise calls the listeners in list order. Adds
 * and removes made during a walk wait in a queue that applyChanges replays once the walk has
 * ended. The timing, listener and queue state is static, so there is one hub for the whole
 * program.
 */
#include "orvexfl/OrvexFL.hpp"

#include "ember/PlayBudget.hpp"
#include "orvexfl/Container.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/LoadBudget.hpp"
#include "platform/Lib.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl {

namespace {

rt::Ref<rt::Function> defaultPauseTest() {
  return rt::nativeFunction([](rt::Args) { return rt::Dynamic(OrvexFL::hasWindow()); }, 0);
}

}  // namespace

// The pause test is a replaceable function value, called once per frame unless speed_mod is 0;
// this default pauses while a window is open.
rt::Ref<rt::Function> OrvexFL::isPaused = defaultPauseTest();
OrvexFLListeners OrvexFL::listeners;
// Two parallel arrays: entry i of listeners_add says whether listener i of listeners_modify is to
// be added (true) or removed (false). They must be pushed and cleared together.
rt::Ref<rt::Array<FrameListener>> OrvexFL::listeners_modify;
rt::Ref<rt::Array<bool>> OrvexFL::listeners_add;
bool OrvexFL::dispatching = false;
// The number of listeners called in the latest frame; it stays 0 for a paused frame, and resting
// handlers are not counted.
int32_t OrvexFL::stepped = 0;
// A negative value means that no frame has run yet.
double OrvexFL::lastTime = -1;
double OrvexFL::speed_mod = 1.0;
double OrvexFL::frameTime = 1.0;
rt::Ref<platform::geom::Point> OrvexFL::point;

// --- registration ------------------------------------------------------------------

void OrvexFL::deferChange(const FrameListener& listener, bool add) {
  if (!listeners_modify) listeners_modify = rt::make<rt::Array<FrameListener>>();
  if (!listeners_add) listeners_add = rt::make<rt::Array<bool>>();
  listeners_modify->push(listener);
  listeners_add->push(add);
}

void OrvexFL::addEnterFrame(const FrameListener& listener, bool first) {
  if (listener.isNull()) return;
  // Changing the list while enter_frame walks it by index could skip a listener or call one twice,
  // so the request is queued.
  if (dispatching) {
    deferChange(listener, true);
    return;
  }
  listeners.add(listener, first);
}

void OrvexFL::addEnterFrame(EnterFrameHandler* listener, bool first) { addEnterFrame(FrameListener(listener), first); }

void OrvexFL::addEnterFrame(const rt::Ref<rt::Object>& listener, bool first) {
  addEnterFrame(FrameListener(listener), first);
}

void OrvexFL::removeEnterFrame(const FrameListener& listener) {
  if (listener.isNull()) return;
  if (dispatching) {
    deferChange(listener, false);
    return;
  }
  listeners.remove(listener);
}

void OrvexFL::removeEnterFrame(EnterFrameHandler* listener) { removeEnterFrame(FrameListener(listener)); }

void OrvexFL::removeEnterFrame(const rt::Ref<rt::Object>& listener) { removeEnterFrame(FrameListener(listener)); }

// Replays the requests in the order they were made, so an add followed by a remove of the same
// listener leaves it out. `dispatching` must be false by now, or each request would be queued
// again instead of carried out.
void OrvexFL::applyChanges() {
  if (!listeners_modify || listeners_modify->length() == 0) return;
  // Requests made meanwhile (none: the walk is over) would be appended past n.
  int32_t n = listeners_modify->length();
  for (int32_t i = 0; i < n; ++i) {
    FrameListener l = listeners_modify->get(i);
    bool add = listeners_add && listeners_add->get(i);
    if (add)
      addEnterFrame(l);
    else
      removeEnterFrame(l);
  }
  listeners_modify->items().clear();
  if (listeners_add) listeners_add->items().clear();
}

// --- the frame ---------------------------------------------------------------------

void OrvexFL::enter_frame(const rt::Ref<rt::Event>&) {
  // Frames run once loading has ended: from now on a script run is one
  // frame's (a reload later installs budgets of its own).
  if (!ember::PlayBudget::active() && !events::LoadBudget::current()) ember::PlayBudget::begin();
  double t = static_cast<double>(platform::Lib::getTimer());
  double delta;
  if (lastTime < 0) {
    delta = 1;
  } else {
    // Time is counted in units of 20 ms, or 50 per second: 20 ms gives a delta of 1 and 30 ms
    // gives 1.5. A gap of 100 ms would give 5 and is capped at 2, so a long stall does not make
    // the listeners jump ahead.
    delta = (t - lastTime) * 50 / 1000;
    if (delta > 2) delta = 2;
  }
  // The clock and frameTime are updated before the early returns below. Time spent paused
  // therefore does not pile up into the first delta afterwards, and InvokeLater objects counting
  // on the stage read a current frameTime during a pause.
  lastTime = t;
  frameTime = speed_mod * delta;
  stepped = 0;
  if (speed_mod == 0) return;
  if (rt::callFunction(rt::Dynamic(isPaused.get()), rt::Args()).toBool()) return;
  if (!listeners) return;

  // From here until the walk ends, additions and removals are queued.
  dispatching = true;
  try {
    for (int32_t i = 0;; ++i) {
      rt::Array<FrameListener>* list = listeners.get();  // re-read: scripts may replace it
      if (!list || static_cast<size_t>(i) >= list->size()) break;
      const FrameListener& entry = (*list)[static_cast<size_t>(i)];
      if (entry.handler && entry.handler->frameResting()) continue;  // nothing to do: not even held
      // A copy and not a reference, since a script may replace the list during the call and the
      // entry would go with it.
      FrameListener l = entry;  // holds the listener through its call
      ++stepped;
      l.call(frameTime);
    }
  } catch (...) {
    // An exception from a listener ends the walk for this frame, but the flag is still cleared and
    // the queue applied. Otherwise all later adds and removes would be queued and not carried out
    // until another walk ended.
    dispatching = false;
    applyChanges();
    throw;
  }
  dispatching = false;
  applyChanges();
}

const rt::Ref<rt::Function>& OrvexFL::enterFrameFunction() {
  // Made once and returned by reference, so a caller that adds it as an event listener and one
  // that removes it pass the same function object.
  static const rt::Ref<rt::Function> fn = rt::nativeFunction(
      [](rt::Args a) {
        enter_frame(rt::Ref<rt::Event>(dynamic_cast<rt::Event*>(rt::arg(a, 0).object())));
        return rt::Dynamic();
      },
      1);
  return fn;
}

bool OrvexFL::hasWindow() { return WindowCount::window_ct > 0; }

// --- on-screen tests and removal ---------------------------------------------------

bool OrvexFL::onScreen(const rt::Ref<platform::display::DisplayObject>& object,
                       const rt::Ref<platform::geom::Rectangle>& rect) {
  // One shared point is reused by both on-screen tests to save an allocation per call; its
  // contents mean nothing between calls.
  if (!point) point = rt::make<platform::geom::Point>();
  point->setTo(rect->x, rect->y);
  rt::Ref<platform::geom::Point> p1 = object->localToGlobal(point);
  point->setTo(rect->x + rect->width, rect->y + rect->height);
  rt::Ref<platform::geom::Point> p2 = object->localToGlobal(point);
  double x1 = p1->x, y1 = p1->y, x2 = p2->x, y2 = p2->y;
  // A mirrored object maps its left edge to the right: corners at 100 and 50 are swapped to 50 and
  // 100, so x1 is the smaller one for the comparison below.
  if (object->get_scaleX() < 0) std::swap(x1, x2);
  if (object->get_scaleY() < 0) std::swap(y1, y2);
  rt::Ref<platform::display::Stage> stage = platform::Lib::current()->get_stage();
  double w = stage->get_stageWidth();
  double h = stage->get_stageHeight();
  // True when part of the rectangle overlaps the stage; one that only touches an edge, such as x2
  // = 0, does not count.
  return x2 > 0 && x1 < w && y2 > 0 && y1 < h;
}

bool OrvexFL::onScreenPt(const rt::Ref<platform::display::DisplayObject>& object, double x, double y,
                         Container* view, double marginX, double marginY) {
  if (!point) point = rt::make<platform::geom::Point>();
  point->setTo(x, y);
  rt::Ref<platform::geom::Point> p = object->localToGlobal(point);
  double w, h;
  if (view) {
    // With a view, the point is measured in the view's own coordinates, to match the width and
    // height taken from it.
    p = view->globalToLocal(p);
    w = view->getWidth();
    h = view->getHeight();
  } else {
    rt::Ref<platform::display::Stage> stage = platform::Lib::current()->get_stage();
    w = stage->get_stageWidth();
    h = stage->get_stageHeight();
  }
  // A positive margin shrinks the accepted area and a negative one widens it: with w = 800 and
  // marginX = -20, x must lie between -20 and 820, both ends excluded.
  return p->x > marginX && p->x < w - marginX && p->y > marginY && p->y < h - marginY;
}

void OrvexFL::remove(const rt::Ref<platform::display::DisplayObject>& object) {
  // An object without a parent is left as it is, so calling this twice does no harm.
  rt::Ref<platform::display::DisplayObjectContainer> parent = object->get_parent();
  if (parent) parent->removeChild(object);
}

// Removes at the same index each time, because the later children move down by one. With 5
// children and start 2, three are removed and the first two stay.
void OrvexFL::removeAllChildren(const rt::Ref<platform::display::DisplayObjectContainer>& container, int32_t start) {
  if (!container) rt::throwNullReference();
  while (container->get_numChildren() > start) container->removeChildAt(start);
}

}  // namespace orvexfl

// --- reflection ----------------------------------------------------------------------

namespace {

using orvexfl::OrvexFL;

// addEnterFrame and removeEnterFrame are overloaded, so these wrappers give reflection one plain
// function for each name.
void addByName(const rt::Ref<rt::Object>& l, bool first) { OrvexFL::addEnterFrame(l, first); }
void removeByName(const rt::Ref<rt::Object>& l) { OrvexFL::removeEnterFrame(l); }
bool onScreenPtByName(const rt::Ref<platform::display::DisplayObject>& o, double x, double y,
                      const rt::Ref<rt::Object>& view, double mx, double my) {
  // A view that is null or not a Container becomes null in the cast, and the point is then tested
  // against the stage.
  return OrvexFL::onScreenPt(o, x, y, dynamic_cast<orvexfl::Container*>(view.get()), mx, my);
}

}  // namespace

RT_REGISTER(orvexfl::OrvexFL, "com.tamsinvoll.orvexfl.OrvexFL", rt::Object)
void orvexfl::OrvexFL::__reflect(rt::ClassBuilder<OrvexFL>& b) {
  // No constructor is registered: scripts reach this class only through its static fields and
  // methods.
  b.staticField("isPaused", &OrvexFL::isPaused)
      .staticField("listeners", &OrvexFL::listeners)
      .staticField("listeners_modify", &OrvexFL::listeners_modify)
      .staticField("listeners_add", &OrvexFL::listeners_add)
      .staticField("dispatching", &OrvexFL::dispatching)
      .staticField("stepped", &OrvexFL::stepped)
      .staticField("lastTime", &OrvexFL::lastTime)
      .staticField("speed_mod", &OrvexFL::speed_mod)
      .staticField("frameTime", &OrvexFL::frameTime)
      .staticField("point", &OrvexFL::point)
      .staticMethod("addEnterFrame", &addByName, rt::opt(false))
      .staticMethod("removeEnterFrame", &removeByName)
      .staticMethod("enter_frame", &OrvexFL::enter_frame)
      .staticMethod("hasWindow", &OrvexFL::hasWindow)
      .staticMethod("onScreen", &OrvexFL::onScreen)
      .staticMethod("onScreenPt", &onScreenPtByName, rt::opt(rt::Dynamic()), rt::opt(0.0), rt::opt(0.0))
      .staticMethod("remove", &OrvexFL::remove)
      .staticMethod("removeAllChildren", &OrvexFL::removeAllChildren, rt::opt(0));
}
