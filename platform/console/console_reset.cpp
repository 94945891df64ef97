#include "platform/console/console_reset.h"

#include "platform/console/console.h"
#include "platform/console/console_fault.h"
#include "platform/console/keyboard.h"
#include "platform/console/line_editor.h"

void ResetConsole() {
  ResetTeletype();
  ResetLineEditor();
  ResetKeyboard();
  ForgetConsoleFault();
}
