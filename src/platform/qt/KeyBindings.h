// The keys of the shared key table as Qt shortcuts, each doing exactly what
// its button does:
// Delete, Ctrl+Up and Ctrl+Down in the list; Ctrl+O or Insert (Add) and
// Ctrl+S (Save As) anywhere in the main window; Escape (Cancel) in the
// progress window. They take no part in the tab order.
#pragma once

#include "platform/Platform.h"

class QWidget;

namespace tess::qt {

void BindMainWindowKeys(QWidget* window, QWidget* list, platform::MainWindowEvents& events);
void BindProgressWindowKeys(QWidget* window, platform::ProgressWindowEvents& events);

} // namespace tess::qt
