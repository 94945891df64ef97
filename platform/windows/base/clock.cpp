#include "platform/base/clock.h"

#include <windows.h>

TimeOfDay SystemTimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}
