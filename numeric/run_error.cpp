#include "numeric/run_error.h"

void RaiseRunError(int code, std::source_location where) { throw RunError{code, where}; }
