// Modal message boxes in the styles the program uses.
#pragma once

#include <QString>

class QWidget;

namespace tess::qt {

// Shows a modal box with the buttons and icon that `flags` names (0: OK;
// 3: Yes, No, Cancel; 4: Yes, No; 16: OK with the critical icon) and returns
// the button pressed (1 OK, 6 Yes, 7 No, 2 Cancel). Escape gives Cancel where
// there is one, else No. A line feed in `text` breaks the line. Timers go on
// ticking while it is open.
int RunMessageBox(QWidget* parent, const QString& text, const QString& caption, int flags);

// The report of an exception: OK with the critical icon. A full stop is added
// to a message that does not end in punctuation.
void RunExceptionReport(QWidget* parent, const QString& message, const QString& caption);

} // namespace tess::qt
