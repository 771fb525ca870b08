/*
 * Converts between a count of milliseconds since 1970 UTC and local calendar fields. The
 * constructor turns fields into the count through mktime, while now and fromTime set it directly;
 * the count is the only state kept here. The calendar getters go through field, which has local
 * break the count down afresh on each call, so no field is cached.
 */
#include "mining/main/Date.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mining::main {

Date::Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec) {
  struct tm t {};
  t.tm_year = year - 1900;
  // Month stays 0 to 11, as struct tm counts it. mktime carries values out of range over: month 12
  // of 2023 becomes January 2024.
  t.tm_mon = month;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  // With -1, mktime works out daylight saving itself; the 0 left by the initializer would mean
  // standard time and shift summer dates.
  t.tm_isdst = -1;
  const time_t s = mktime(&t);
  time = s == static_cast<time_t>(-1) ? 0 : static_cast<double>(s) * 1000.0;
}

rt::Ref<Date> Date::now() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return fromTime(static_cast<double>(ms));
}

rt::Ref<Date> Date::fromTime(double ms) {
  auto d = rt::make<Date>(rt::EmptyTag{});
  // NaN and the infinities become 0, so time stays finite for the arithmetic in local.
  d->time = std::isfinite(ms) ? ms : 0;
  return d;
}

bool Date::local(struct tm& out) const {
  // Floor, not truncation, keeps times before 1970 in the right second: -500 ms gives -1, where a
  // plain cast would give 0.
  const double s = std::floor(time / 1000.0);
  // Beyond what time_t and the calendar functions carry: no fields.
  if (!(s > -1e15 && s < 1e15)) return false;
  const time_t t = static_cast<time_t>(s);
  return localtime_r(&t, &out) != nullptr;
}

// A time that local refuses reads as 0 in each field, so getDate can return 0, which is no real
// day.
int32_t Date::field(int32_t (*pick)(const struct tm&)) const {
  struct tm t {};
  return local(t) ? pick(t) : 0;
}

int32_t Date::getFullYear() const { return field([](const struct tm& t) { return t.tm_year + 1900; }); }
int32_t Date::getMonth() const { return field([](const struct tm& t) { return t.tm_mon; }); }
int32_t Date::getDate() const { return field([](const struct tm& t) { return t.tm_mday; }); }
int32_t Date::getDay() const { return field([](const struct tm& t) { return t.tm_wday; }); }
int32_t Date::getHours() const { return field([](const struct tm& t) { return t.tm_hour; }); }
int32_t Date::getMinutes() const { return field([](const struct tm& t) { return t.tm_min; }); }
int32_t Date::getSeconds() const { return field([](const struct tm& t) { return t.tm_sec; }); }

rt::String Date::toString() {
  struct tm t {};
  if (!local(t)) return rt::String("Invalid Date");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return rt::String(buf);
}

}  // namespace mining::main

RT_REGISTER(mining::main::Date, "Date", rt::Object)
void mining::main::Date::__reflect(rt::ClassBuilder<Date>& b) {
  using D = Date;
  b.ctor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>()
      .staticMethod("now", &D::now)
      .staticMethod("fromTime", &D::fromTime)
      .method("getTime", &D::getTime)
      .method("getFullYear", &D::getFullYear)
      .method("getMonth", &D::getMonth)
      .method("getDate", &D::getDate)
      .method("getDay", &D::getDay)
      .method("getHours", &D::getHours)
      .method("getMinutes", &D::getMinutes)
      .method("getSeconds", &D::getSeconds)
      .method("toString", &D::toString);
}
