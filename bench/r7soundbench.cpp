// What a sound costs the GUI thread: the wall time of the view's sound slots
// as the scene calls them (the first play, a click repeated while the event
// loop turns, a click during another, switching sound off and on). Run from
// the folder that holds modules/ (build/bin).
#include "bench/Figures.h"
#include "view/myQQuickView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double timeOnce(const std::function<void()> &call)
{
    QElapsedTimer t;
    t.start();
    call();
    return t.nsecsElapsed() / 1e6;
}

// `rounds` calls, `gapMs` of event loop between them (a user's clicks).
Figures timeRepeated(int rounds, int gapMs, const std::function<void()> &call)
{
    Figures f;
    for (int r = 0; r < rounds; ++r) {
        f.ms.push_back(timeOnce(call));
        QEventLoop loop;
        QTimer::singleShot(gapMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return f;
}

void print(const char *what, const Figures &f)
{
    std::printf("%-34s median %7.3f ms  worst %7.3f ms  (%zu calls)\n", what, f.median(), f.worst(), f.ms.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    myQQuickView view;

    std::printf("%-34s %7.3f ms\n", "first click (media stack cold)", timeOnce([&] { view.playMedia_Index(4); }));
    std::printf("%-34s %7.3f ms\n", "first opening sound", timeOnce([&] { view.playMedia_Index(1); }));
    std::printf("%-34s %7.3f ms\n", "first background tune", timeOnce([&] { view.playMedia_Index(0); }));
    print("click, 50 ms apart", timeRepeated(60, 50, [&] { view.playMedia_Index(4); }));
    print("click then logo, 50 ms apart", timeRepeated(30, 50, [&] {
              view.playMedia_Index(4);
              view.playMedia_Index(3);
          }));
    print("click, back to back", timeRepeated(200, 0, [&] { view.playMedia_Index(4); }));
    print("sound off (clear all) and on", timeRepeated(20, 50, [&] {
              view.setEnableAudio(false);
              view.clearAllMedia();
              view.setEnableAudio(true);
              view.playMedia_Index(0);
          }));
    view.clearAllMedia();
    return 0;
}
