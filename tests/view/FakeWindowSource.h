#pragma once

// A source of the application in front that answers from a fixed list of
// windows, or never runs (with a reason), for the rules editor's tests.
#include "hooks/ActiveWindowSource.h"

#include <functional>

namespace viewtest {

class FakeWindowSource : public ActiveWindowSource
{
public:
    FakeWindowSource(const QList<ActiveWindow> &windows, const QString &reason)
        : windows(windows), reason(reason)
    {
    }
    bool start() override
    {
        running = reason.isEmpty();
        return running;
    }
    bool isRunning() const override { return running; }
    QString unavailableReason() const override { return running ? QString() : reason; }
    QList<ActiveWindow> openWindows() override { return running ? windows : QList<ActiveWindow>(); }
    QString name() const override { return running ? QStringLiteral("fake") : QString(); }
    Coverage coverage() const override { return seen; }

    QList<ActiveWindow> windows;
    QString reason;
    Coverage seen = Coverage::Everything;
    bool running = false;
};

inline ActiveWindow window(quint64 id, const QString &exe, const QString &instance, const QString &wmClass,
                           const QString &title, qint64 pid)
{
    ActiveWindow w;
    w.id = id;
    w.executable = exe;
    w.wmClassInstance = instance;
    w.wmClass = wmClass;
    w.title = title;
    w.pid = pid;
    return w;
}

// A factory for myQQuickView::makeWindowSource.
// `coverage`: what a running source sees.
inline std::function<std::unique_ptr<ActiveWindowSource>()>
fakeSources(const QList<ActiveWindow> &windows, const QString &reason = QString(),
            ActiveWindowSource::Coverage coverage = ActiveWindowSource::Coverage::Everything)
{
    return [windows, reason, coverage] {
        auto source = std::make_unique<FakeWindowSource>(windows, reason);
        source->seen = coverage;
        return source;
    };
}

} // namespace viewtest
