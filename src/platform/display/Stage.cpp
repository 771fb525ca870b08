#include "platform/display/Stage.hpp"

#include <utility>
#include <vector>

#include "platform/events/FocusEvent.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/events/TextEvent.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"

namespace platform::display {

namespace {

// Display objects with an "enterFrame" listener of their own, in the order
// they registered. Kept for the whole run (never destroyed, so objects
// released during static teardown can still unregister). Each object knows
// its slot, so that unregistering (every object of a torn-down area that
// moved or animated) costs O(1): the slot is emptied, and the empty slots
// are taken out together once they outnumber the others.
struct Registered {
  rt::WeakRef<DisplayObject> ref;
  DisplayObject* raw;  // null: an empty slot
};
struct Registry {
  std::vector<Registered> slots;
  size_t empty = 0;
};
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}
constexpr size_t kCompactFrom = 16;

// The frame event and the list of receivers that broadcastEnterFrame reuses
// frame after frame, so that a frame allocates nothing of its own. The event
// goes with the stage (see ~Stage).
struct FrameScratch {
  rt::Ref<rt::Event> event;
  std::vector<rt::Ref<DisplayObject>> objects;
  bool running = false;
};
FrameScratch& frameScratch() {
  static auto* f = new FrameScratch();
  return *f;
}

bool isInside(const DisplayObject* o, const DisplayObject* root) {
  for (const DisplayObject* p = o; p; p = p->parentRaw())
    if (p == root) return true;
  return false;
}

// The topmost content under a local point of `o`: whether something was hit,
// and the interactive object that takes the hit (null: the nearest
// interactive ancestor that accepts it).
struct Hit {
  bool hit = false;
  InteractiveObject* target = nullptr;
};

Hit hitTest(DisplayObject& o, double lx, double ly) {
  if (!o.get_visible()) return {};
  auto* io = dynamic_cast<InteractiveObject*>(&o);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
    const auto& kids = c->__children();
    for (size_t i = kids.size(); i-- > 0;) {
      DisplayObject& k = *kids[i];
      const Affine inv = k.localMatrix().inverse();
      Hit h = hitTest(k, inv.mapX(lx, ly), inv.mapY(lx, ly));
      if (!h.hit) continue;
      if (h.target && c->mouseChildren) return h;
      return {true, c->mouseEnabled ? c : nullptr};
    }
  }
  if (o.__hitTestOwn(lx, ly, true)) return {true, io && io->mouseEnabled ? io : nullptr};
  return {};
}

}  // namespace

Stage::Stage(int32_t width, int32_t height) : width_(width), height_(height) {
  Stage::setStage(*this, this);
  announcedOnStage_ = true;
  isStage_ = true;
}

Stage::~Stage() {
  focus_ = nullptr;
  if (!frameScratch().running) frameScratch().event = nullptr;
  // Whatever outlives the stage is no longer on it.
  for (auto& c : __children()) DisplayObjectContainer::setStage(*c, nullptr);
}

void Stage::__resize(int32_t width, int32_t height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  dispatchGuarded(*this, rt::make<rt::Event>(rt::Event::RESIZE));
}

rt::Ref<InteractiveObject> Stage::set_focus(const rt::Ref<InteractiveObject>& target) {
  rt::Ref<InteractiveObject> next = target && target->stageRaw() == this ? target : nullptr;
  if (next == focus_) return focus_;
  rt::Ref<InteractiveObject> old = std::move(focus_);
  focus_ = next;
  if (old)
    old->dispatchEvent(
        rt::make<events::FocusEvent>(events::FocusEvent::FOCUS_OUT, true, false, rt::Ref<rt::Object>(next)));
  if (next && focus_ == next)
    next->dispatchEvent(
        rt::make<events::FocusEvent>(events::FocusEvent::FOCUS_IN, true, false, rt::Ref<rt::Object>(old)));
  return focus_;
}

void Stage::__dropFocusWithin(DisplayObject& root) {
  if (focus_ && isInside(focus_.get(), &root)) focus_ = nullptr;
}

rt::String Stage::set_displayState(const rt::String& state) {
  if (state != NORMAL && state != FULL_SCREEN && state != FULL_SCREEN_INTERACTIVE)
    rt::throwString("Invalid display state: " + state);
  if (displayStateHandler)
    displayStateHandler(state);
  else
    __displayStateChanged(state);
  return displayState_;
}

void Stage::__displayStateChanged(const rt::String& state) {
  if (state == displayState_) return;
  displayState_ = state;
  const bool full = state != NORMAL;
  dispatchGuarded(*this, rt::make<events::FullScreenEvent>(events::FullScreenEvent::FULL_SCREEN, false, false,
                                                           full, full));
}

double Stage::set_frameRate(double fps) {
  if (fps > 0) frameRate_ = fps;
  return frameRate_;
}

// --- frames ------------------------------------------------------------------------------

void Stage::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture,
                             int priority, bool useWeakReference) {
  EventDispatcher::addEventListener(type, listener, useCapture, priority, useWeakReference);
  noteStageListener(type, true);
}

void Stage::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture) {
  EventDispatcher::removeEventListener(type, listener, useCapture);
  noteStageListener(type, false);
}

void Stage::__registerEnterFrame(DisplayObject& o) {
  o.enterFrameRegistered_ = true;
  Registry& r = registry();
  o.enterFrameSlot_ = static_cast<uint32_t>(r.slots.size());
  r.slots.push_back({rt::WeakRef<DisplayObject>(&o), &o});
}

void Stage::__unregisterEnterFrame(DisplayObject& o) {
  o.enterFrameRegistered_ = false;
  Registry& r = registry();
  auto& v = r.slots;
  if (o.enterFrameSlot_ >= v.size() || v[o.enterFrameSlot_].raw != &o) return;
  v[o.enterFrameSlot_] = Registered{{}, nullptr};
  ++r.empty;
  if (r.empty <= kCompactFrom || r.empty * 2 <= v.size()) return;
  // Nothing runs meanwhile (a broadcast walks its own list of receivers).
  size_t w = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].raw) continue;
    if (w != i) v[w] = std::move(v[i]);
    v[w].raw->enterFrameSlot_ = static_cast<uint32_t>(w);
    ++w;
  }
  v.resize(w);
  r.empty = 0;
}

void Stage::broadcastEnterFrame() {
  // A listener that kept the last frame's event, or renamed it, makes this
  // frame take a fresh one; a broadcast started from inside a listener uses
  // a list of its own.
  FrameScratch& scratch = frameScratch();
  if (!scratch.event || scratch.event->refCount() > 1 || scratch.event->type != rt::Event::ENTER_FRAME)
    scratch.event = rt::make<rt::Event>(rt::Event::ENTER_FRAME);
  const rt::Ref<rt::Event> e = scratch.event;
  const bool nested = scratch.running;
  scratch.running = true;
  std::vector<rt::Ref<DisplayObject>> own;
  std::vector<rt::Ref<DisplayObject>>& objects = nested ? own : scratch.objects;
  dispatchGuarded(*this, e);
  const auto& slots = registry().slots;
  objects.reserve(slots.size() - registry().empty);
  for (const Registered& r : slots)
    if (r.raw)
      if (rt::Ref<DisplayObject> o = r.ref.lock()) objects.push_back(std::move(o));
  for (auto& o : objects) {
    if (!o->enterFrameRegistered_) continue;  // unregistered during the broadcast
    if (o->hasEventListener(rt::Event::ENTER_FRAME))
      dispatchGuarded(*o, e);
    else
      __unregisterEnterFrame(*o);  // its listeners went without removeEventListener (removeAllListeners)
  }
  objects.clear();  // the receivers are let go at once; the room stays for the next frame
  scratch.running = nested;
  // The kept event names no receiver between frames.
  e->target = nullptr;
  e->currentTarget = nullptr;
}

// --- input -------------------------------------------------------------------------------

rt::Ref<InteractiveObject> Stage::__hitTarget(double stageX, double stageY) {
  const Affine inv = __getWorldTransform().inverse();
  Hit h = hitTest(*this, inv.mapX(stageX, stageY), inv.mapY(stageX, stageY));
  if (h.target) return rt::Ref<InteractiveObject>(h.target);
  return rt::Ref<InteractiveObject>(this);
}

bool Stage::__mouseEvent(rt::Atom type, double stageX, double stageY, bool buttonDown, int32_t delta,
                         bool ctrlKey, bool altKey, bool shiftKey) {
  pointerX_ = stageX;
  pointerY_ = stageY;
  rt::Ref<InteractiveObject> target = __hitTarget(stageX, stageY);
  const Affine inv = target->__getWorldTransform().inverse();
  auto e = rt::make<events::MouseEvent>(type, true, false, inv.mapX(stageX, stageY), inv.mapY(stageX, stageY),
                                        ctrlKey, altKey, shiftKey, buttonDown, delta);
  e->stageX = stageX;
  e->stageY = stageY;
  return dispatchGuarded(*target, e);
}

bool Stage::__keyEvent(rt::Atom type, int32_t keyCode, int32_t charCode, bool ctrlKey, bool altKey,
                       bool shiftKey) {
  rt::Ref<InteractiveObject> target = focus_ ? focus_ : rt::Ref<InteractiveObject>(this);
  return dispatchGuarded(*target, rt::make<events::KeyboardEvent>(type, true, false, charCode, keyCode, ctrlKey,
                                                                  altKey, shiftKey));
}

bool Stage::__textInput(const rt::String& text) {
  rt::Ref<InteractiveObject> target = focus_ ? focus_ : rt::Ref<InteractiveObject>(this);
  return dispatchGuarded(*target, rt::make<events::TextEvent>(events::TextEvent::TEXT_INPUT, true, false, text));
}

}  // namespace platform::display

RT_REGISTER(platform::display::Stage, "platform.display.Stage", platform::display::DisplayObjectContainer)
void platform::display::Stage::__reflect(rt::ClassBuilder<Stage>& b) {
  using S = Stage;
  b.ctor<int32_t, int32_t>()
      .property("stageWidth", &S::get_stageWidth, nullptr)
      .property("stageHeight", &S::get_stageHeight, nullptr)
      .property("focus", &S::get_focus, &S::set_focus)
      .property("displayState", &S::get_displayState, &S::set_displayState)
      .property("frameRate", &S::get_frameRate, &S::set_frameRate)
      .field("color", &S::color)
      .method("broadcastEnterFrame", &S::broadcastEnterFrame);
}
