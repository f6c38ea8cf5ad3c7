// main() of the tests that open the window, like QTEST_MAIN but with a
// private runtime folder, so the toolkit neither complains nor shares one.
// Header only: the rest of tests/common links no Qt.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#define VELMORA_WINDOW_TEST_MAIN(TestClass)                                 \
    int main(int argc, char* argv[])                                        \
    {                                                                       \
        QTemporaryDir runtime;                                              \
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));      \
        QApplication app(argc, argv);                                       \
        TestClass test;                                                     \
        return QTest::qExec(&test, argc, argv);                             \
    }
