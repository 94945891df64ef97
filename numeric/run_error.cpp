#include "numeric/run_error.h"

void RaiseRunError(int code, SourcePlace where) { throw RunError{code, where}; }
