#pragma once

#include <QElapsedTimer>
#include <QObject>

// Milliseconds since it was made, on the system's monotonic clock: the
// lighting preview paces its fast effects by it, so setting the wall clock
// back or forward neither stalls nor rushes them.
class MonotonicClock : public QObject
{
    Q_OBJECT
public:
    explicit MonotonicClock(QObject *parent = nullptr)
        : QObject(parent)
    {
        timer.start();
    }

    Q_INVOKABLE double elapsed() const { return double(timer.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer timer;
};
