// The widgets need an application object before any test runs.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // Listing the tests at build time happens without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Administration windows ask the job service on this machine about their jobs: the tests
    // look in a directory where none runs unless a test starts one there.
    qputenv("RUNTIME_DIRECTORY", "/nonexistent/ravelin-gui-tests");
    // Without a language chosen the program follows the locale's messages: German here,
    // whatever the host's; the other categories (numbers, dates) stay as they were.
    if (!qEnvironmentVariableIsEmpty("LC_ALL")) {
        qputenv("LANG", qgetenv("LC_ALL"));
        qunsetenv("LC_ALL");
    }
    qputenv("LC_MESSAGES", "de_DE.UTF-8");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
