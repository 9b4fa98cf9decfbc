/*
 * Sets up the file list over a platform and a window that must outlive it, since only references
 * are kept.
 */
#include "filelist/FileList.h"

#include "common/DirectoryMemory.h"

namespace tess {

FileList::FileList(platform::Platform& platform, platform::MainWindowView& mainWindow, std::function<bool()> joining)
    : Platform(platform), MainWindow(mainWindow), ListBox1(mainWindow.ListBox1()), Joining(std::move(joining))
{
    InputDir = LoadDirectory(Platform.Settings(), kInputDirKey);
}

} // namespace tess
