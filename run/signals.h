// The process's signals, all in one place, installed once from main.
//
//   SIGINT               Ctrl-C is Ctrl-Break: it raises the break flag, seen
//                        at the next console statement or key wait
//   SIGTERM, SIGHUP,     the run log keeps the lines already finished, the
//   SIGQUIT, SIGABRT     terminal gets its mode back, and the signal then ends
//                        the process as it would have
//   SIGPIPE, SIGXFSZ     ignored: a closed pipe or a file-size limit is a
//                        write error that the stop reports
//
// At exit the terminal gets its mode back too.  Nothing else in the program
// changes signal handling.
#pragma once

void InstallSignalHandlers();
