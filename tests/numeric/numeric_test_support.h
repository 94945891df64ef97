// Helpers shared by the numeric tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "numeric/extended.h"
#include "numeric/read_real.h"
#include "numeric/run_error.h"

// The value ReadReal gives for a typed answer.
inline extended Typed(const std::string& text) {
  StringStream in(text);
  extended value = -1;
  EXPECT_EQ(ReadReal(in, value), 0) << "typed: " << text;
  return value;
}

// The run-time error code that fn stops with, or 0 when it returns.
template <class Fn>
int StopCode(Fn fn) {
  try {
    fn();
  } catch (const RunError& e) {
    return e.code;
  }
  return 0;
}
