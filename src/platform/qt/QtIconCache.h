// The style's standard icons, looked up once per process.
#pragma once

namespace tess::qt {

// Wraps the application's style so that each standard icon (the OK button's,
// the error box's) is looked up once. Without an icon theme that has them,
// every message box would search the icon folders again for each button,
// a thousand file-system look-ups before it can show.
void CacheStandardIcons();

} // namespace tess::qt
