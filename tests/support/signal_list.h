// The signals the tests send, with their names.
#pragma once

#include <string>
#include <vector>

// Every signal whose default action ends the process, but those the program
// ignores on purpose (SIGPIPE, SIGXFSZ: their writes fail and the stop
// reports them) and the faults that a sanitizer's runtime may keep for
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL).
std::vector<int> TerminatingSignals();

// "SIGTERM", "SIGRTMIN+3"...
std::string SignalName(int signal);
