#include "shell/Startup.h"

#include <exception>

#include "common/Unit3.h"
#include "shell/Unit1.h"

namespace tess {

int RunTessaline(platform::Platform& platform)
{
    try {
        platform.Initialize();
        platform.SetTitle(AnsiToWide("Tessaline"));
        TForm1 Form1(platform);
        platform.Run(*Form1.View);
    } catch (const std::exception& e) {
        platform.ShowException(e.what());
    } catch (...) {
        platform.ShowException("");
    }
    return 0;
}

} // namespace tess
