// The entry of the benchmarks of the program's real widgets: Qt's offscreen platform, then the
// growth report (see GrowthReporter.h); the program they ran on goes before the application.

#include "bench/GrowthReporter.h"
#include "bench/ViewsProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = tovalin::bench::runWithGrowthReport(argc, argv);
    tovalin::bench::releasePrograms();
    return result;
}
