// The game clock (time of day, fades, sunlight) and the wall-clock calendar.
#include "mining/Main.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "mining/main/Internal.hpp"
#include "mining/TimeEvent.hpp"
#include "mining/TimeKeyframe.hpp"
#include "mining/network/Client.hpp"
#include "mining/renderer/Parallax.hpp"
#include "mining/world/Generate.hpp"
#include "runtime/ByName.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

namespace mining {

using rt::Dynamic;
using rt::String;

// When set, it replaces the system clock for time, isDate and beforeDate, so it must return
// seconds since the epoch.
double (*Main::clock)() = nullptr;

double Main::getGameTime() { return game_time; }

void Main::setGameTime(double t) {
  // A clock that is not a number would stay so (and reach every game
  // through the position updates): such a time is not taken.
  if (t == game_time || !std::isfinite(t)) return;
  // Using floor keeps negative times in range as well: -1 becomes 23, and 25 becomes 1.
  game_time = t - 24 * std::floor(t / 24);
  renderer::Parallax::setTime(t);
}

double Main::_getGameTime() {
  auto m = current();
  return m ? m->game_time : -1;
}

void Main::__setGameTime(double time, int32_t frames, bool forwards) {
  auto m = current();
  if (!m || !std::isfinite(time)) return;
  if (frames <= 0) {
    m->setGameTime(time);
    return;
  }
  double target = time - 24 * std::floor(time / 24);
  const double now = _getGameTime();
  // The target may leave the day so that the fade crosses midnight the way asked for: 22 to 6
  // forwards aims at 30, 6 to 22 backwards at -2.
  if (forwards && now > target) target += 24;
  if (!forwards && now < target) target -= 24;
  m->lerp(rt::make<TimeKeyframe>(target), frames, nullptr);
}

void Main::_setGameTime(double time, double fade, bool forwards, const rt::Ref<rt::Function>& onComplete) {
  const int32_t frames = static_cast<int32_t>(std::floor(fade + 0.5));
  auto m = current();
  if (m && m->state)
    if (auto target = rt::as<rt::EventDispatcher>(m->state))
      target->dispatchEvent(rt::make<TimeEvent>(TimeEvent::SET_TIME, time, frames, forwards));
  // While a client exists, a fade of one frame or more is not started here; the event above is all
  // this call sends out for it.
  if (frames < 1 || !network::Client::instance) __setGameTime(time, frames, forwards);
  if (!onComplete) return;
  // The callback waits for the fade by way of a second lerp with the same frame count; without a
  // fade or a game it runs at once.
  if (frames < 1 || !m)
    onComplete->call(rt::Args());
  else
    m->lerp(rt::make<lerps::AlphaKeyframe>(1), frames, onComplete);
}

double Main::getTargetTime() {
  if (tracks && tracks->tracks) {
    rt::Ref<lerps::LerpTrack> track =
        tracks->tracks->get(lerps::Tracks::keyOf(TimeKeyframe::__staticClass()));
    if (track && track->to) {
      const double t = rt::as<TimeKeyframe>(track->to)->time;
      // A running fade may aim outside the day, so its end is wrapped back: 30 gives 6.
      return t - 24 * std::floor(t / 24);
    }
  }
  return game_time;
}

bool Main::isNight() {
  const double t = _getGameTime();
  return t < 5 || t > 20;
}

double Main::getSunlight(const rt::Ref<rt::Object>& area, double depth) {
  // Scripts may pass any record with an "id" and a "dropoff".
  const Dynamic a(area);
  const String id = area ? rt::ByName::scriptField(a, rt::Atom("id")).toStringOrNull() : String();
  rt::Ref<orvexfl::IXml> def = world::Generate::get(id);
  const String sky = def ? def->get(String("background")) : String();
  const double level = renderer::Parallax::getSunlight(sky, _getGameTime());
  const double dropoff = area ? rt::ByName::scriptField(a, rt::Atom("dropoff")).toFloat() : 0;
  // With a positive dropoff, light is full down to depth 72 and then falls: depth 122 with a
  // dropoff of 0.01 gives 0.5.
  double f = (72 - depth) * dropoff + 1;
  if (!(f > 0)) f = 0;
  if (f > 1) f = 1;
  return f * level;
}

namespace {

double nowSeconds() {
  if (Main::clock) return Main::clock();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Local midnight at the start of a calendar day, in milliseconds.
double localMidnight(int32_t year, int32_t month, int32_t day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  // Lets mktime work out whether daylight saving applies on that day.
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t)) * 1000.0;
}

std::tm localNow(double seconds) {
  const std::time_t s = static_cast<std::time_t>(std::floor(seconds));
  std::tm t{};
  localtime_r(&s, &t);
  return t;
}

}  // namespace

bool Main::isDate(int32_t month, int32_t day, int32_t range) {
  const double now = nowSeconds();
  const std::tm t = localNow(now);
  if (range == 0) return t.tm_mon + 1 == month && t.tm_mday == day;
  const int32_t year = t.tm_year + 1900;
  const double ms = now * 1000.0;
  double best = std::numeric_limits<double>::infinity();
  // The neighbouring years let a range span New Year: at noon on 30 December, 1 January is 1.5
  // days away, within a range of 2. Distance is taken from the day's first moment, so a range of 1
  // covers the day before and the day itself.
  for (int32_t y : {year, year - 1, year + 1}) best = std::min(best, std::fabs(ms - localMidnight(y, month, day)));
  // Multiplied in 64 bits, as 25 days in milliseconds already exceed 32.
  return best < static_cast<double>(static_cast<int64_t>(range) * 86400000LL);
}

// The named day itself still counts as before, up to 23:59:59 local time.
bool Main::beforeDate(int32_t month, int32_t day, int32_t year) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t)) > nowSeconds();
}

double Main::time() { return nowSeconds(); }

}  // namespace mining
