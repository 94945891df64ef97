/*
 * Takes all four fields from one clock reading, so they agree.
 */
#include "platform/base/clock.h"

#include <time.h>

TimeOfDay SystemTimeOfDay() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // Truncated: 999999999 ns gives 99, never 100.
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10000000)};
}
