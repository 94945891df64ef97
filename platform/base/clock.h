// The time of day in whole hours, minutes, seconds and hundredths.
#pragma once

struct TimeOfDay {
  int hour, minute, second, hundredths;
};

// The local time of day from the system clock.
TimeOfDay SystemTimeOfDay();
