/*
 * Samples the time, traffic and latency once per stage frame and turns the last second of samples
 * into a text panel. init takes a first sample and then subscribes update to the frame event;
 * destroy ends that. Each update appends one sample, drops the old ones, builds the text, draws it
 * and fits the background to the new height. The background is a sibling of the text in the
 * DebugInfo container, and the text holds a reference to it for redrawing.
 */
#include "orvexfl/DebugInfo.hpp"

#include <cmath>
#include <exception>
#include <string>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/text/WrapCharacterPlacer.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::_DeveloperConsole {

using orvex::common::mutables::Mutable;
using orvex::network::DefaultSocket;

int64_t (*DebugInfoText::memoryUsed)() = &platform::System::memoryUsed;

namespace {

// Floats in their shortest form: "57.22", "3", "0.25".
std::string number(double v) { return rt::Dynamic(v).toString().std(); }

// Rounds to the nearest hundredth, with halves going up: 57.2249 becomes 5722.99 after the
// addition, then 5722, then 57.22.
double round2(double v) { return std::floor(v * 100 + 0.5) / 100; }

// Bytes of the last second as kilobits per second (x 8 / 1000), 2 decimals.
double kbps(double bytes) { return std::floor(bytes * 100 / 125 + 0.5) / 100; }

double sum(const rt::Ref<rt::Array<double>>& a) {
  double s = 0;
  for (int32_t i = 0, n = a->length(); i < n; ++i) s += a->get(i);
  return s;
}

}  // namespace

DebugInfoText::DebugInfoText(const rt::Ref<rt::Array<rt::String>>& watch_, const rt::Ref<DeveloperConsole>& console_,
                             const rt::Ref<platform::display::Sprite>& bg_)
    : TextSprite(rt::make<Mutable>(), rt::make<orvex::text::WrapCharacterPlacer>(4096), 0xFFFFFF, 1, DeveloperConsole::font) {
  _height = 0;
  latency = rt::make<rt::Array<double>>();
  up = rt::make<rt::Array<double>>();
  down = rt::make<rt::Array<double>>();
  times = rt::make<rt::Array<double>>();
  // The same position as the background below, because the two are siblings and the rectangle is
  // drawn relative to this origin.
  set_x(10);
  set_y(10);
  watch = watch_;
  console = console_;
  bg = bg_;
  if (bg) {
    bg->set_x(10);
    bg->set_y(10);
  }
}

DebugInfoText::DebugInfoText(rt::EmptyTag) : TextSprite(rt::EmptyTag{}) {}
DebugInfoText::~DebugInfoText() = default;

void DebugInfoText::init(const rt::Ref<rt::Event>& event) {
  // The returned counts are dropped on purpose: taking them resets the counters, so the sample
  // that update takes next does not include traffic from before the overlay was shown.
  DefaultSocket::takeBytesDown();
  DefaultSocket::takeBytesUp();
  update(nullptr);
  TextSprite::init(event);
  // Held in a member because the listener lasts only as long as its subscription; destroy clears
  // it.
  frame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME, rt::self(this, &DebugInfoText::update));
}

void DebugInfoText::destroy(const rt::Ref<rt::Event>& event) {
  TextSprite::destroy(event);
  frame_.clear();
}

void DebugInfoText::update(const rt::Ref<rt::Event>&) {
  const double now = platform::Lib::getTimer();
  // The four arrays grow and shrink together, so index i is the same refresh in each of them. Any
  // change to one must be made to all.
  times->push(now);
  down->push(static_cast<double>(DefaultSocket::takeBytesDown()));
  up->push(static_cast<double>(DefaultSocket::takeBytesUp()));
  latency->push(DefaultSocket::latency());
  // Times are in ascending order, so the scan stops at the first recent one. At now = 5000,
  // samples at 3900, 4000 and 5000 give old = 1, and the one at 4000 stays. The length - 1 bound
  // keeps the newest sample in any case.
  int32_t old = 0;
  while (old < times->length() - 1 && times->get(old) < now - 1000) ++old;
  if (old > 0) {
    times->splice(0, old);
    down->splice(0, old);
    up->splice(0, old);
    latency->splice(0, old);
  }

  // At least 1, since the newest sample is kept. As there is one sample per refresh, the count
  // over the last second is also the frame rate shown.
  const int32_t n = times->length();
  const double downSum = sum(down);
  const double upSum = sum(up);
  double lat = sum(latency);
  // With a single sample the sum is already the mean.
  if (n > 1) lat /= n;
  // Dividing by 1024 twice gives MiB: 60000000 bytes show as 57.22.
  const double mem = round2(static_cast<double>(memoryUsed()) / 1024 / 1024);

  std::string s = "FPS: " + std::to_string(n);
  s += "\nMEM: " + number(mem) + " MB";
  if (downSum > 0 || upSum > 0) {
    // A window total of 12500 bytes shows as 100 Kbps.
    s += "\nUP: " + number(kbps(upSum)) + " Kbps";
    s += "\nDOWN: " + number(kbps(downSum)) + " Kbps";
    s += "\nLATENCY: " + std::to_string(static_cast<int64_t>(std::floor(lat + 0.5))) + " ms";
  }
  if (watch) {
    // The length is read again on each pass because evaluating a watch can run code that changes
    // the list.
    for (int32_t i = 0; i < watch->length(); ++i) {
      const rt::String w = watch->get(i);
      rt::Dynamic value;
      // Caught separately for each watch, so a failing expression shows its error on its own line
      // and the remaining watches are still evaluated.
      try {
        // The console is held weakly and may be gone; the expression is then evaluated with null
        // variables.
        rt::Ref<DeveloperConsole> c = console.lock();
        value = events::EventHandler::_execute(w, c ? c->vars : nullptr, nullptr);
      } catch (const rt::Throw& t) {
        value = t.value();
      } catch (const std::exception& e) {
        value = rt::Dynamic(rt::String(e.what()));
      }
      s += "\n" + w.std() + ": " + DeveloperConsole::utfsafe(DeveloperConsole::string(value)).std();
    }
  }

  text->set(rt::Dynamic(rt::String(s)));
  draw(nullptr);

  // Measured after draw, so that it fits the new text; without bounds it is 0. Rounding up keeps
  // the last partial pixel row covered: 33.2 at scale 1 gives 34.
  const int32_t h = static_cast<int32_t>(std::ceil(get_scaleY() * (bounds ? bounds->height.toFloat() : 0)));
  if (h != _height) {
    _height = h;
    if (bg) {
      auto g = bg->get_graphics();
      // Without this the translucent rectangles would pile up and darken with each change of
      // height.
      g->clear();
      g->beginFill(0x000000, 0.75);
      // Starting at -2 and adding 4 leaves a margin of 2 above and below: a height of 34 is drawn
      // from -2 to 36.
      g->drawRect(-2, -2, 256, h + 4);
      g->endFill();
    }
  }
}

DebugInfo::DebugInfo(const rt::Ref<rt::Array<rt::String>>& watch, const rt::Ref<DeveloperConsole>& console) {
  auto bg = rt::make<platform::display::Sprite>();
  // Added first so that it lies behind the text; text() also relies on this order when it takes
  // child 1.
  addChild(bg);
  addChild(rt::make<DebugInfoText>(watch, console, bg));
}

DebugInfo::DebugInfo(rt::EmptyTag) {}
DebugInfo::~DebugInfo() = default;

rt::Ref<DebugInfoText> DebugInfo::text() const { return rt::as<DebugInfoText>(getChildAt(1)); }

}  // namespace orvexfl::_DeveloperConsole

RT_REGISTER(orvexfl::_DeveloperConsole::DebugInfoText, "com.tamsinvoll.orvexfl._DeveloperConsole.DebugInfoText",
            orvexfl::TextSprite)
void orvexfl::_DeveloperConsole::DebugInfoText::__reflect(rt::ClassBuilder<DebugInfoText>& b) {
  using T = DebugInfoText;
  // console is exposed through its accessors because the field is a weak reference, while scripts
  // get and set an ordinary one.
  b.ctor<rt::Ref<rt::Array<rt::String>>, rt::Ref<DeveloperConsole>, rt::Ref<platform::display::Sprite>>()
      .field("times", &T::times)
      .field("watch", &T::watch)
      .property("console", &T::get_console, &T::set_console)
      .field("down", &T::down)
      .field("up", &T::up)
      .field("latency", &T::latency)
      .field("_height", &T::_height)
      .field("bg", &T::bg)
      .method("update", &T::update);
}

RT_REGISTER(orvexfl::_DeveloperConsole::DebugInfo, "com.tamsinvoll.orvexfl._DeveloperConsole.DebugInfo",
            platform::display::Sprite)
void orvexfl::_DeveloperConsole::DebugInfo::__reflect(rt::ClassBuilder<DebugInfo>& b) {
  b.ctor<rt::Ref<rt::Array<rt::String>>, rt::Ref<DeveloperConsole>>();
}
