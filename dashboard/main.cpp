// pelko-dashboard: every publishing sensor of the plant live on one web page.

#include "dashboard/run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PELKO_VERSION));
    return dashboard::RunDashboard(application.arguments().mid(1), stdout, stderr);
}
