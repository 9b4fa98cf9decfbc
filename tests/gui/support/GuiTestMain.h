// The main() of a GUI test program: the run never touches the user's own
// settings, file dialogs are Qt's own (which a test can fill in), and fonts
// are measured at 96 dpi whatever the screen.
#pragma once

#include <QTemporaryDir>
#include <QTest>

#include "platform/qt/QtApplication.h"

template <class Test> int RunGuiTest(int argc, char** argv, const char* sourceFile)
{
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("TESSALINE_QT_DIALOGS", "1");
    tess::qt::QtApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Test test;
    QTest::setMainSourcePath(sourceFile);
    return QTest::qExec(&test, argc, argv);
}

#define TESS_GUI_TEST_MAIN(Test)                                                                                       \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return RunGuiTest<Test>(argc, argv, __FILE__);                                                                 \
    }
