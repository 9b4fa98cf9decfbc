// The owner of the file list and its edits: Add, Up, Down, Delete, Clear All,
// and files that come in by name or by a drop. It sees the main window only
// as the holder of the list and the owner of the open dialog; while a join
// runs (`joining` says so) every edit is refused silently.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace tess {

class FileList {
public:
    // Loads the remembered input folder.
    FileList(platform::Platform& platform, platform::MainWindowView& mainWindow, std::function<bool()> joining);

    void Add(); // the open dialog
    void Up();
    void Down();
    void Delete();
    void ClearAll();
    // Files and folders named on the command line, or dropped; `undecodable`
    // are names that are not valid UTF-8, shown with U+FFFD.
    void AddFileNames(const std::vector<WideString>& names, const std::vector<WideString>& undecodable = {});
    void Drop(const platform::DroppedItems& items);

    // What a confirmed Add does with its batch: remembers `firstDir` as the
    // input folder, appends the names, and refuses those with a line break.
    void AppendBatch(const std::vector<WideString>& batch, const WideString& firstDir);

    platform::Platform& Platform;
    platform::MainWindowView& MainWindow;
    platform::ListBox& ListBox1;
    // True while a join runs.
    std::function<bool()> Joining;

    // The pair of entries that Up or Down exchanges.
    WideString UpperEntry;
    WideString LowerEntry;
    // The remembered input folder, empty or ending in a separator.
    WideString InputDir;
    // The dialog of the current Add.
    std::unique_ptr<platform::OpenDialog> OpenDialog;
};

} // namespace tess
