// A main window on the fake platform, with helpers to list inputs, press
// "Save As" and run the join tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "fake/FakePlatform.h"
#include "shell/Unit1.h"
#include "shell/Unit2.h"

namespace tess::testing_join {

using fake::FakePlatform;
using fake::Utf8;
using fake::Wide;

inline constexpr const char* kOut = "/out/joined.bin";

// `count` bytes that differ from position to position, so that a misplaced
// chunk shows.
inline std::string Bytes(std::size_t count, char seed = 'a')
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(seed + i % 23);
    return bytes;
}

// Runs the join's first ticks, which take in the probe's findings from the
// worker, so that a test sees the join from its first input on.
inline void RunProbe(FakePlatform& platform, TForm1& form)
{
    for (int tick = 0; tick < 1000 && form.Joining && form.Join.State == TickState::Probing; ++tick) {
        platform.Tick();
        platform.RunWorkerTask();
    }
}

class JoinTest : public testing::Test {
protected:
    JoinTest() : form(platform) {}

    fake::FakeFile& Input(const std::string& name, std::string bytes = {})
    {
        return platform.files.AddFile(Wide(name), std::move(bytes));
    }
    void List(std::initializer_list<std::string> names)
    {
        platform.mainWindow->list.items.clear();
        for (const auto& name : names)
            platform.mainWindow->list.items.push_back(Wide(name));
    }
    // Presses "Save As"; the dialog confirms `output`.
    void SaveAs(const std::string& output = kOut)
    {
        platform.saveAnswers.push_back(Wide(output));
        form.OnSaveAs();
        RunProbe(platform, form);
    }
    // Ticks until the join has ended; the number of ticks it took.
    int RunToEnd() { return platform.TickUntilStopped(10'000); }

    std::string Contents(const std::string& name) { return platform.files.Contents(Wide(name)); }
    std::string Output() { return Contents(kOut); }
    bool OutputExists() { return platform.files.Find(Wide(kOut)) != nullptr; }
    // What the join has written so far into the new file that will take the
    // output's name.
    std::string Written() { return platform.files.PendingContents(Wide(kOut)); }
    std::string LastText() const { return platform.messages.empty() ? "" : platform.messages.back().Text(); }
    std::string LastCaption() const { return platform.messages.empty() ? "" : platform.messages.back().Caption(); }
    int LastFlags() const { return platform.messages.empty() ? -1 : platform.messages.back().flags; }
    TForm2& Progress() { return *form.ProgressForm; }

    // While a join or a check runs: no close, no edit, no Add, no second
    // Save As.
    void ExpectWindowsGated()
    {
        bool canClose = true;
        form.FormCloseQuery(canClose);
        EXPECT_FALSE(canClose);
        const auto entries = platform.mainWindow->list.items.size();
        form.OnClearAll();
        EXPECT_EQ(platform.mainWindow->list.items.size(), entries);
        const int opened = platform.openDialogsCreated;
        form.OnClick();
        EXPECT_EQ(platform.openDialogsCreated, opened);
        const int saves = platform.saveDialogsCreated;
        form.OnSaveAs();
        EXPECT_EQ(platform.saveDialogsCreated, saves);
    }
    // The join has ended and released everything it held.
    void ExpectReleased()
    {
        EXPECT_EQ(form.Joining, 0);
        EXPECT_EQ(form.TickBusy, 1);
        EXPECT_EQ(form.Join.ChunkBuffer, nullptr);
        EXPECT_EQ(form.Join.ActiveProgressForm, nullptr);
        EXPECT_FALSE(platform.progressRecords.back()->alive);
        EXPECT_EQ(platform.files.OpenHandles(), 0);
        EXPECT_TRUE(platform.files.pendingOutputs.empty()) << "a new output was left behind";
        ASSERT_NE(platform.timer, nullptr);
        EXPECT_FALSE(platform.timer->running);
    }

    FakePlatform platform;
    TForm1 form;
};

} // namespace tess::testing_join
