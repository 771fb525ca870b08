/*
 * Runs each notice through a chain of timed animations in which the end of one step starts the
 * next: showNotification fades in, next holds, hide fades out and takes the notice off its parent.
 * None of these steps touches the queue array on leaving; the listener added in showNotification
 * does so through remove once the notice is off the stage, so an early removal closes the gap in
 * the same way. The array, kept oldest first, is the shared state from which both placement and
 * sliding are worked out. QueueSink passes calls made through seam::NoticeSink on to the same
 * functions.
 */
#include "mining/ui/NotificationQueue.hpp"

#include <cmath>
#include <memory>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTrack.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

using orvexfl::ui::Tooltip;

int32_t NotificationQueue::OPTIONS = 0;
rt::Ref<rt::Array<rt::Ref<Tooltip>>> NotificationQueue::notifications;
int32_t NotificationQueue::handedOver = 0;
rt::Ref<rt::Array<rt::String>> NotificationQueue::texts;

namespace {

// The running position animation of a notice, or null.
rt::Ref<lerps::LerpTrack> slideOf(const rt::Ref<Tooltip>& t) {
  // Tracks are looked up by the key of their keyframe class. The checks here let callers read the
  // frame and cast `to` to a PositionKeyframe without testing again.
  if (!t || !t->tracks || !t->tracks->tracks) return nullptr;
  static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  const rt::Ref<lerps::LerpTrack>* track = t->tracks->tracks->find(key);
  if (!track || !*track || !(*track)->from || !(*track)->to) return nullptr;
  if (!rt::as<lerps::PositionKeyframe>((*track)->to)) return nullptr;
  return *track;
}

// A completion step on a notice, holding it weakly (its own tracks keep the
// callback).
rt::Ref<rt::Function> step(const rt::Ref<Tooltip>& t, void (*what)(const rt::Ref<Tooltip>&)) {
  rt::WeakRef<Tooltip> weak(t);
  return rt::fn([weak, what]() {
    if (rt::Ref<Tooltip> n = weak.lock()) what(n);
  });
}

// Answers the notices of the game's lower folders with this queue.
class QueueSink final : public seam::NoticeSink {
 public:
  void show(const rt::Ref<Tooltip>& notice) override { NotificationQueue::showNotification(notice); }
  void showFormatted(const rt::String& text, int32_t color, int32_t bg) override {
    NotificationQueue::showFormatted(text, color, bg);
  }
  int32_t options() const override { return NotificationQueue::OPTIONS; }
};

QueueSink queueSink;
// The comma expression runs install while the statics are initialised. queueSink must stay defined
// above it, because statics of one source file are initialised in order.
const bool kSinkInstalled = (seam::NoticeSink::install(&queueSink), true);

}  // namespace

double NotificationQueue::targetY(const rt::Ref<Tooltip>& t) {
  if (!t) return 0;
  if (rt::Ref<lerps::LerpTrack> slide = slideOf(t)) return rt::as<lerps::PositionKeyframe>(slide->to)->y;
  return t->get_y();
}

void NotificationQueue::showNotification(const rt::Ref<Tooltip>& t) {
  if (!t) return;
  // Counted before the option and duplicate checks, so a notice handed over twice counts twice.
  ++handedOver;
  if (OPTIONS & 1) {
    orvexfl::OrvexFL::remove(t);
    return;
  }
  if (!notifications) notifications = rt::make<rt::Array<rt::Ref<Tooltip>>>();
  // A notice handed over twice keeps its first place and listener.
  for (const rt::Ref<Tooltip>& queued : notifications->items())
    if (queued.get() == t.get()) return;
  // Drops any animation the notice came with. This must stay below the duplicate check, or handing
  // over a queued notice again would cut off its running fade.
  t->tracks = nullptr;
  t->set_alpha(0);
  t->lerp(rt::make<lerps::AlphaKeyframe>(1.0), FADE_FRAMES, step(t, &NotificationQueue::next));
  t->set_x(X);
  if (notifications->length() == 0) {
    // y is the top edge, so the scaled height is taken off: a notice 20 high gets 142 - 10 = 132,
    // and one 30 high above it gets 132 - 15 = 117.
    t->set_y(BOTTOM - t->_height * SCALE);
  } else {
    // Directly above the newest: its top less this notice's own scaled
    // height, so notices of different heights never overlap.
    rt::Ref<Tooltip> last = notifications->get(notifications->length() - 1);
    t->set_y(last->get_y() - t->_height * SCALE);
    if (rt::Ref<lerps::LerpTrack> slide = slideOf(last)) {
      // The frames left of the newest notice's slide, rounded, so that both arrive together. If
      // that notice is 3 frames from y 120 and now at 110, a new one 20 high starts at 100 and
      // slides to 110 in 3 frames.
      const double left = std::floor(slide->to->getFrame() - slide->frame + 0.5);
      const double y = rt::as<lerps::PositionKeyframe>(slide->to)->y - t->_height * SCALE;
      t->lerp(rt::make<lerps::PositionKeyframe>(t->get_x(), y), static_cast<int32_t>(std::max(left, 0.0)));
    }
  }
  t->set_scaleX(SCALE);
  t->set_scaleY(SCALE);
  // One-shot: the listener takes itself off before the notice leaves the queue.
  auto self = std::make_shared<rt::WeakRef<rt::Function>>();
  // The listener needs a handle on itself to unregister, but the function does not exist until
  // rt::fn returns, so `self` is filled in afterwards. Both handles are weak, since the notice
  // holds the listener and strong ones would form a cycle.
  rt::WeakRef<Tooltip> weak(t);
  rt::Ref<rt::Function> gone = rt::fn([weak, self](rt::Ref<rt::Event>) {
    rt::Ref<Tooltip> n = weak.lock();
    if (!n) return;
    if (rt::Ref<rt::Function> f = self->lock()) n->removeEventListener(rt::Event::REMOVED_FROM_STAGE, f);
    remove(n);
  });
  *self = gone;
  t->addEventListener(rt::Event::REMOVED_FROM_STAGE, gone);
  // Pushed last, because the placement above takes the last entry as the neighbour below.
  notifications->push(t);
}

void NotificationQueue::next(const rt::Ref<Tooltip>& t) {
  // Alpha is already 1 here, so this animation changes nothing visible and serves as the timer for
  // the hold.
  if (t) t->lerp(rt::make<lerps::AlphaKeyframe>(1.0), HOLD_FRAMES, step(t, &NotificationQueue::hide));
}

void NotificationQueue::hide(const rt::Ref<Tooltip>& t) {
  if (!t) return;
  t->lerp(rt::make<lerps::AlphaKeyframe>(0.0), FADE_FRAMES, rt::fn([weak = rt::WeakRef<Tooltip>(t)]() {
            if (rt::Ref<Tooltip> n = weak.lock()) orvexfl::OrvexFL::remove(n);
          }));
}

void NotificationQueue::remove(const rt::Ref<Tooltip>& t) {
  if (!t || !notifications) return;
  const int32_t n = notifications->length();
  int32_t index = -1;
  for (int32_t i = 0; i < n; ++i)
    if (notifications->get(i).get() == t.get()) {
      index = i;
      break;
    }
  // A notice that is not queued moves nothing, so a repeated call does not shift the others twice.
  if (index < 0) return;
  std::vector<rt::Ref<Tooltip>> kept;
  for (int32_t i = 0; i < n; ++i)
    if (i != index) kept.push_back(notifications->get(i));
  notifications->items().assign(kept.begin(), kept.end());
  const double gap = t->_height * SCALE;
  // After the removal, `index` is the place of the next newer notice: taking entry 1 out of three
  // leaves the former entry 2 at 1. Older notices stand below the gap and stay put.
  for (size_t i = static_cast<size_t>(index); i < kept.size(); ++i) {
    const rt::Ref<Tooltip>& newer = kept[i];
    // From where it is heading: a notice already sliding keeps its earlier
    // gap closed too.
    newer->lerp(rt::make<lerps::PositionKeyframe>(newer->get_x(), targetY(newer) + gap), SLIDE_FRAMES);
  }
}

void NotificationQueue::showFormatted(const rt::String& text, int32_t color, int32_t bg) {
  const rt::String shownText = text.isNull() ? rt::String("") : text;
  // Recorded before the option is looked at, so texts of hidden notices are listed too, and a null
  // text is listed as an empty one.
  if (texts) texts->push(shownText);
  showNotification(rt::make<orvexfl::ui::FormattedTooltip>(0, 0, shownText, false, color, bg));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::NotificationQueue, "com.tamsinvoll.mining.ui.NotificationQueue", rt::Object)
void mining::ui::NotificationQueue::__reflect(rt::ClassBuilder<NotificationQueue>& b) {
  using C = NotificationQueue;
  b.staticField("OPTIONS", &C::OPTIONS)
      .staticField("notifications", &C::notifications)
      .staticField("handedOver", &C::handedOver)
      .staticField("texts", &C::texts)
      .staticMethod("showNotification", &C::showNotification)
      .staticMethod("next", &C::next)
      .staticMethod("hide", &C::hide)
      .staticMethod("remove", &C::remove)
      .staticMethod("showFormatted", &C::showFormatted)
      .staticMethod("targetY", &C::targetY);
  (void)sizeof(C);
}
