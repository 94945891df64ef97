#include "numeric/decimal_places.h"

std::uint8_t DecimalPlaces(extended x) {
  std::uint8_t count = 0;
  extended p = 1.0L;
  // The powers are repeated quotients, not the nearest values to 10^-n.
  // They reach zero after 4951 divisions; a negative x would never be at or
  // above them, so the count ends there as for zero.
  while (!(x >= p) && p != 0) {
    p = p / 10.0L;
    ++count;
  }
  return count;
}
