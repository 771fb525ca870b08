#pragma once
// The frame hub: the one stage "enterFrame" listener that drives the game
// world (hooked at priority 1000 by orvexfl::Application::init), plus the
// on-screen tests and display-list removal helpers used all over the program.
// Never instantiated; every member is static and reachable by name as
// "com.tamsinvoll.orvexfl.OrvexFL".
//
// One frame (`enter_frame`):
//  1. t = Lib.getTimer() (whole milliseconds);
//  2. delta = 1 on the very first frame (lastTime < 0), else
//     (t - lastTime) * 50 / 1000 capped at 2 (no lower bound: two frames in
//     the same millisecond give 0);
//  3. lastTime = t; frameTime = speed_mod * delta (also on frames where no
//     listener runs: stage listeners after the hub step by it);
//  4. speed_mod exactly 0, or isPaused() true (a null result is false), or no
//     listener list: the frame ends;
//  5. the listeners are called in list order with frameTime; the length is
//     re-read at every step; a resting listener (EnterFrameHandler) is
//     passed by, so an idle sprite costs one test a frame and keeps its place;
//  6. the registration changes requested during the walk are applied in
//     request order: adds append (a "first" request is not kept), removes
//     take out the first copy. So a listener added during the walk first
//     runs in the next frame, and one removed during the walk that comes
//     later in the list still runs in this one.
// The hub catches nothing: what a listener or the pause test throws leaves
// enter_frame (the walk's flag is reset and the changes requested so far are
// applied on the way out, so the registrations stay consistent).
//
// Main thread only.

#include <cstdint>

#include "orvexfl/EnterFrameHandler.hpp"
#include "orvexfl/FrameListener.hpp"
#include "orvexfl/OrvexFLListeners.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/Point.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace orvexfl {

class Container;

class OrvexFL : public rt::Object {
 public:
  RT_CLASS(OrvexFL)

  // The pause test, called once per frame (initially a function value of
  // hasWindow). The game shell installs its own.
  static rt::Ref<rt::Function> isPaused;
  // The registered listeners in call order; null until the first direct add.
  // Reads as the array (see OrvexFLListeners for what keeps its adds and
  // removes cheap).
  static OrvexFLListeners listeners;
  // Changes requested during a walk, in request order, and whether each one
  // is an add (true) or a remove (false). Created on the first request and
  // reused.
  static rt::Ref<rt::Array<FrameListener>> listeners_modify;
  static rt::Ref<rt::Array<bool>> listeners_add;
  // True while enter_frame walks the listeners.
  static bool dispatching;
  // How many listeners the latest frame called (resting ones are not; 0 for
  // a stopped or paused frame), counted as the walk goes.
  static int32_t stepped;
  // Clock reading (ms) of the previous frame; negative before the first one.
  static double lastTime;
  // The time scale; 0 stops the world.
  static double speed_mod;
  // The scaled delta of the latest frame.
  static double frameTime;
  // Scratch point of onScreen / onScreenPt, made on first use.
  static rt::Ref<platform::geom::Point> point;

  // Registers a listener, in front of all others when `first`. During a walk
  // the request is recorded and applied after it (always at the end). No
  // check for duplicates; a null listener is ignored. O(1) amortised, and
  // so is a removal (also of a listener that is not registered).
  static void addEnterFrame(EnterFrameHandler* listener, bool first = false);
  static void addEnterFrame(const rt::Ref<rt::Object>& listener, bool first = false);
  static void addEnterFrame(const FrameListener& listener, bool first = false);
  // Unregisters the first registration of the listener (deferred during a
  // walk); nothing happens when it is absent.
  static void removeEnterFrame(EnterFrameHandler* listener);
  static void removeEnterFrame(const rt::Ref<rt::Object>& listener);
  static void removeEnterFrame(const FrameListener& listener);

  // The per-frame step (the event is not looked at).
  static void enter_frame(const rt::Ref<rt::Event>& event);
  // enter_frame as one function value, the same every time, so that it can
  // be added to and removed from the stage's "enterFrame" listeners.
  static const rt::Ref<rt::Function>& enterFrameFunction();

  // The default pause test: a modal window is open (window count above 0).
  static bool hasWindow();
  // Whether a rectangle in the object's own coordinates overlaps the stage
  // (strictly; a negative own scale swaps that axis's corners).
  static bool onScreen(const rt::Ref<platform::display::DisplayObject>& object,
                       const rt::Ref<platform::geom::Rectangle>& rect);
  // Whether a point in the object's own coordinates lies inside the view
  // (or the stage when `view` is null), at least the margins (strictly) away
  // from its edges.
  static bool onScreenPt(const rt::Ref<platform::display::DisplayObject>& object, double x, double y,
                         Container* view = nullptr, double marginX = 0, double marginY = 0);
  // Detaches the object from its parent, if it has one.
  static void remove(const rt::Ref<platform::display::DisplayObject>& object);
  // Removes the container's children from index `start` on.
  static void removeAllChildren(const rt::Ref<platform::display::DisplayObjectContainer>& container,
                                int32_t start = 0);

 private:
  OrvexFL() = default;
  static void deferChange(const FrameListener& listener, bool add);
  static void applyChanges();
};

}  // namespace orvexfl
