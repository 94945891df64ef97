// The process's signals, all in one place, installed once from main.
//
//   SIGINT               Ctrl-C is Ctrl-Break: it raises the break flag,
//                        which ends the wait at hand (a key, a line, the
//                        log's write) and is seen at the next statement
//   every signal whose   the run log keeps the lines already finished (as
//   default ends the     far as it takes them without waiting), the terminal
//   process (SIGTERM,    gets its mode back, and the signal then ends the
//   SIGHUP, SIGQUIT,     process as it would have, with the same status
//   SIGABRT, SIGUSR1,
//   SIGALRM, SIGXCPU,
//   real-time ones...)
//   SIGTSTP, SIGCONT     a stop gives the terminal its own mode back; going
//                        on takes raw mode again and shows the typed line again
//   SIGWINCH             the terminal's size changed: a picture in the
//                        terminal is drawn again at its new scale
//   SIGPIPE, SIGXFSZ     ignored: a closed pipe or a file-size limit is a
//                        write error that the stop reports
//
// A signal that the process inherited as ignored (nohup, a background job
// of a shell without job control) stays ignored, and one that a runtime has
// already taken (a sanitizer's fault handler) stays its.  At exit the
// terminal gets its mode back too.  Nothing else in the program changes
// signal handling.
#pragma once

void InstallSignalHandlers();
