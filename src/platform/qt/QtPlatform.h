// The program's platform on Linux: Qt Widgets for the windows, POSIX for the
// files.
#pragma once

#include <memory>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/Platform.h"
#include "platform/posix/PosixChecks.h"
#include "platform/posix/PosixFiles.h"
#include "platform/qt/QtSettingsStore.h"

namespace tess::qt {

class QtApplication;

class QtPlatform : public platform::Platform {
public:
    // Creates the application object from the command line.
    QtPlatform(int& argc, char** argv);
    // Uses the QApplication that already exists (tests).
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    void Initialize() override;
    void SetTitle(const WideString& title) override;
    void Run(platform::MainWindowView& mainWindow) override;
    void ShowException(const std::string& message) override;
    int ShowMessageBox(const WideString& text, const WideString& caption, int flags) override;
    // A call posted while a main window exists is dropped with that window.
    void Post(std::function<void()> call) override;

    std::unique_ptr<platform::MainWindowView> CreateMainWindow(platform::MainWindowEvents& events) override;
    std::unique_ptr<platform::ProgressWindowView> CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                       platform::MainWindowView& mainWindow) override;
    std::unique_ptr<platform::SaveDialog> CreateSaveDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::OpenDialog> CreateOpenDialog(platform::MainWindowView& owner) override;
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> tick) override;
    std::unique_ptr<platform::Worker> CreateWorker() override;
    std::unique_ptr<platform::TaskbarProgress> CreateTaskbarProgress(platform::MainWindowView& mainWindow) override;
    bool OwnWindowActive() override;
    // A freedesktop notification over the session bus (DesktopNotice.h).
    void NotifyElsewhere(platform::MainWindowView& mainWindow, const WideString& text) override;
    void RunInBackground(const std::function<void()>& task) override;

    platform::SettingsStore& Settings() override { return m_settings; }
    platform::FileSystem& Files() override { return m_files; }
    platform::CheckCalls& Checks() override { return m_checks; }
    double Time() override;
    double SteadySeconds() override;
    bool GetVersion(int& major, int& minor) override;

private:
    void Prepare();
    // The window that owns a box: the active one, else the main window.
    QWidget* BoxParent() const;

    std::unique_ptr<QtApplication> m_ownApplication;
    QString m_title = QStringLiteral("Tessaline");
    QPointer<QWidget> m_mainWindow;
    QtSettingsStore m_settings;
    posix::PosixFileSystem m_files;
    posix::PosixChecks m_checks;
};

} // namespace tess::qt
