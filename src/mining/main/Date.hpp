#pragma once
// The scripts' date: a point in time in milliseconds since 1970 (UTC), read
// in the local time zone. new Date(year, month, day, hour, min, sec) (month
// 0 to 11, local time); Date.now(); Date.fromTime(ms); getTime(); the local
// fields getFullYear, getMonth (0 to 11), getDate (1 to 31), getDay (0 is
// Sunday), getHours, getMinutes, getSeconds; toString() as
// "YYYY-MM-DD HH:MM:SS".

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace mining::main {

class Date : public rt::Object {
 public:
  RT_CLASS(Date)

  Date(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t min, int32_t sec);
  explicit Date(rt::EmptyTag) {}

  static rt::Ref<Date> now();
  static rt::Ref<Date> fromTime(double ms);

  double getTime() const { return time; }
  int32_t getFullYear() const;
  int32_t getMonth() const;
  int32_t getDate() const;
  int32_t getDay() const;
  int32_t getHours() const;
  int32_t getMinutes() const;
  int32_t getSeconds() const;
  rt::String toString() override;

 private:
  // The local broken-down time; false when the time is out of range.
  bool local(struct tm& out) const;
  int32_t field(int32_t (*pick)(const struct tm&)) const;

  double time = 0;
};

}  // namespace mining::main
