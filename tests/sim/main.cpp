#include <QCoreApplication>

#include <gtest/gtest.h>

// The lines and the sensor run on Qt's event loop; the tests drive it while they wait.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
