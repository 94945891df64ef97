// The time of day, as the old clock call gives it.
#pragma once

struct TimeOfDay {
  int hour, minute, second, hundredths;
};

// The local time of day from the system clock.
TimeOfDay SystemTimeOfDay();
