// The main window on the fake platform, with its list at hand.
#pragma once

#include <gtest/gtest.h>

#include "fake/FakePlatform.h"
#include "shell/Unit1.h"

namespace tess {

class FileListTest : public testing::Test {
protected:
    fake::FakePlatform platform;
    TForm1 form{platform};
    fake::FakeListBox& list = platform.mainWindow->list;

    void SetList(std::vector<WideString> entries, int selected = -1)
    {
        list.items = std::move(entries);
        list.selected = selected;
    }
};

} // namespace tess
