// What a screen reader reads of a window beyond what Windows tells itself
// (Microsoft Active Accessibility): a name for a control whose text names
// nothing (the list, the bar), a description (the buttons' hints), a role
// (the progress window is a dialog). Given through the system's annotation
// service (IAccPropServices), which every MSAA and UI Automation client
// reads; a name is also the control's window text, which a list box and a
// bar never show and which clients without the service read.
#pragma once

#include <string_view>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

namespace tess::win32 {

void SetAccessibleName(HWND control, const WideString& name);
// An empty description removes it.
void SetAccessibleDescription(HWND control, const WideString& description);
// The role of the window's client area, as ROLE_SYSTEM_DIALOG says.
void SetAccessibleDialogRole(HWND window);

} // namespace tess::win32
