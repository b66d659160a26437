// Entry of the tests that need no display: timers, waits, sockets and pseudo-terminals run
// on Qt's event loop, so every test runs inside a QCoreApplication.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
