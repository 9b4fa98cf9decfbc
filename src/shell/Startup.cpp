#include "shell/Startup.h"

#include <exception>

#include "common/Unit3.h"
#include "shell/Unit1.h"

namespace tess {

int RunTessaline(platform::Platform& platform, const std::vector<WideString>& files,
                 const std::vector<WideString>& undecodable)
{
    try {
        platform.Initialize();
        platform.SetTitle(AnsiToWide("Tessaline"));
        TForm1 Form1(platform);
        // Queued, so that a report about them shows over the main window.
        if (!files.empty() || !undecodable.empty())
            platform.Post([&Form1, &files, &undecodable] { Form1.AddFileNames(files, undecodable); });
        platform.Run(*Form1.View);
    } catch (const std::exception& e) {
        platform.ShowException(e.what());
    } catch (...) {
        platform.ShowException("");
    }
    return 0;
}

} // namespace tess
