// The floor the program's start-up and idle cost are measured against (scripts/measure-idle-startup):
// a bare Qt Widgets program with one 680 × 640 window.
//
//   bench_bare_qt [--timer] [--text]
//
// --timer  adds a do-nothing precise timer at 5 Hz, like the program's menu-bar sampling tick;
// --text   draws a line of text in the window, so fonts and text shaping are loaded.
// Like the program's headless console it quits at the end of standard input, and on SIGTERM.
// Its first turn of the event loop ends by writing one line to standard output, as the program
// writes its start banner; the measuring scripts count start-up to it and count the timer's ticks.

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Out of line, so a profiler sees them by name (callgrind's --dump-after, its call counts).
[[gnu::noinline]] void firstLoopTurn()
{
    std::fputs("bare Qt program: first loop turn\n", stdout);
    std::fflush(stdout);
}

[[gnu::noinline]] void timerFired()
{
    // The compiler may not fold an empty function into its callers.
    asm volatile("");
}

} // namespace

int main(int argc, char** argv)
{
    bool timer = false;
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        timer = timer || std::strcmp(argv[i], "--timer") == 0;
        text = text || std::strcmp(argv[i], "--text") == 0;
    }
    QApplication app(argc, argv);
    QWidget window;
    window.resize(680, 640);
    if (text) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Preferences · Menu Bar Items · 简体中文 · 日本語"), &window));
    }
    window.show();

    QTimer tick;
    if (timer) {
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(200);
        QObject::connect(&tick, &QTimer::timeout, &tick, timerFired);
        tick.start();
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[4096];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    // Posted after everything the window's showing posted: it runs as the first turn ends.
    QMetaObject::invokeMethod(&app, firstLoopTurn, Qt::QueuedConnection);
    return app.exec();
}
