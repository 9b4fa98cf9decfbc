#include "platform/qt/QtPlatform.h"

#include "platform/qt/DesktopNotice.h"
#include "platform/qt/LauncherEntryProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QTime>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/kit/BackgroundThread.h"
#include "platform/kit/Guard.h"
#include "platform/kit/ThreadWorker.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtIconCache.h"
#include "platform/qt/QtMainWindow.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTimer.h"

// The icon lives in this static library; its resources must be registered by
// name, outside any namespace.
static void RegisterResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace tess::qt {

namespace {

QWidget* AsWidget(platform::MainWindowView& view)
{
    return dynamic_cast<QWidget*>(&view);
}

} // namespace

QtPlatform::QtPlatform(int& argc, char** argv) : m_ownApplication(std::make_unique<QtApplication>(argc, argv))
{
    Prepare();
}

QtPlatform::QtPlatform()
{
    Prepare();
}

QtPlatform::~QtPlatform()
{
    platform::SetExceptionReporter({});
}

void QtPlatform::Prepare()
{
    RegisterResources();
    CacheStandardIcons();
    platform::SetExceptionReporter([this](const std::string& message) { ShowException(message); });
}

void QtPlatform::Initialize()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessaline/tessaline.png")));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
}

void QtPlatform::SetTitle(const WideString& title)
{
    m_title = ToQString(title);
    QCoreApplication::setApplicationName(m_title);
}

void QtPlatform::Run(platform::MainWindowView& mainWindow)
{
    QWidget* window = AsWidget(mainWindow);
    window->show();
    QApplication::exec();
}

void QtPlatform::ShowException(const std::string& message)
{
    RunExceptionReport(BoxParent(), QString::fromStdString(message), m_title);
}

int QtPlatform::ShowMessageBox(const WideString& text, const WideString& caption, int flags)
{
    return RunMessageBox(BoxParent(), ToQString(text), ToQString(caption), flags);
}

void QtPlatform::Post(std::function<void()> call)
{
    QObject* context = m_mainWindow ? static_cast<QObject*>(m_mainWindow) : QCoreApplication::instance();
    QMetaObject::invokeMethod(
        context, [call = std::move(call)] { platform::Guarded(call); }, Qt::QueuedConnection);
}

QWidget* QtPlatform::BoxParent() const
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_mainWindow;
}

std::unique_ptr<platform::MainWindowView> QtPlatform::CreateMainWindow(platform::MainWindowEvents& events)
{
    auto window = std::make_unique<QtMainWindow>(events);
    m_mainWindow = window.get();
    return window;
}

std::unique_ptr<platform::ProgressWindowView> QtPlatform::CreateProgressWindow(platform::ProgressWindowEvents& events,
                                                                               platform::MainWindowView& mainWindow)
{
    return std::make_unique<QtProgressWindow>(events, AsWidget(mainWindow));
}

std::unique_ptr<platform::SaveDialog> QtPlatform::CreateSaveDialog(platform::MainWindowView& owner)
{
    return std::make_unique<QtSaveDialog>(AsWidget(owner));
}

std::unique_ptr<platform::OpenDialog> QtPlatform::CreateOpenDialog(platform::MainWindowView& owner)
{
    return std::make_unique<QtOpenDialog>(AsWidget(owner));
}

std::unique_ptr<platform::TaskbarProgress> QtPlatform::CreateTaskbarProgress(platform::MainWindowView&)
{
    return std::make_unique<LauncherEntryProgress>();
}

bool QtPlatform::OwnWindowActive()
{
    return QApplication::activeWindow() != nullptr || QGuiApplication::focusWindow() != nullptr;
}

void QtPlatform::NotifyElsewhere(platform::MainWindowView& /*mainWindow*/, const WideString& text)
{
    SendDesktopNotice(ToQString(text));
}

std::unique_ptr<platform::Worker> QtPlatform::CreateWorker()
{
    return std::make_unique<platform::ThreadWorker>();
}

void QtPlatform::RunInBackground(const std::function<void()>& task)
{
    QEventLoop loop;
    std::exception_ptr failure;
    // Whether the task has ended, and the loop that waits for it once the
    // quick wait is over.
    struct Ending {
        std::mutex lock;
        std::condition_variable changed;
        bool ended = false;
        QEventLoop* loop = nullptr;
    } ending;
    // The quit is handled by the loop once it runs: it cannot be missed.
    std::thread thread = platform::StartBackgroundThread(task, failure, [&ending] {
        const std::lock_guard lock(ending.lock);
        ending.ended = true;
        if (QEventLoop* waiting = ending.loop)
            QMetaObject::invokeMethod(
                waiting, [waiting] { waiting->quit(); }, Qt::QueuedConnection);
        ending.changed.notify_all();
    });
    bool quick = false;
    {
        std::unique_lock lock(ending.lock);
        quick = ending.changed.wait_for(lock, std::chrono::milliseconds(platform::kQuickTaskMs),
                                        [&ending] { return ending.ended; });
        if (!quick)
            ending.loop = &loop;
    }
    if (!quick)
        loop.exec();
    // The task has ended: this waits for nothing but the thread's exit.
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::unique_ptr<platform::Timer> QtPlatform::CreateTimer(std::function<void()> tick)
{
    return std::make_unique<QtTimer>(std::move(tick));
}

double QtPlatform::Time()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}

double QtPlatform::SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The version asked for is a Windows version. Linux has none, and its kernel
// release must not be mistaken for one: the query fails.
bool QtPlatform::GetVersion(int& /*major*/, int& /*minor*/)
{
    return false;
}

} // namespace tess::qt
