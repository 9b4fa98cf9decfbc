// Window events that are counted, with the close and resize answers of a
// main window whose program is joining or idle.
#pragma once

#include "platform/Platform.h"

namespace tess::win32 {

struct MainEventsRecorder : platform::MainWindowEvents {
    void OnClick() override { ++commands; }
    void OnSaveAs() override { ++commands; }
    void OnUp() override { ++commands; }
    void OnDown() override { ++commands; }
    void OnDelete() override { ++commands; }
    void OnClearAll() override { ++commands; }
    void OnAbout() override { ++abouts; }
    void FormCloseQuery(bool& canClose) override { canClose = !joining; }
    void FormCanResize(int&, int&, bool& resize) override { resize = !joining; }
    void FormActivate() override {}
    void FormPaint() override { ++paints; }
    void OnDropFiles(const platform::DroppedItems&) override {}

    bool joining = false;
    int commands = 0; // the buttons' commands
    int abouts = 0;
    int paints = 0;
};

struct ProgressEventsRecorder : platform::ProgressWindowEvents {
    void OnCancel() override { ++cancels; }
    void FormCloseQuery(bool& canClose) override { canClose = false; }
    void FormResize() override { ++resizes; }
    int cancels = 0;
    int resizes = 0;
};

} // namespace tess::win32
