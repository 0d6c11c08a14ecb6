#include "InputSource.h"

#include "CaptureScope.h"

#ifdef Q_OS_WIN
#include "Win32HookSource.h"
#else
#include "EvdevInputSource.h"
#include "X11InputSource.h"
#endif

#include <QDebug>
#include <QObject>
#include <QTimer>

namespace {

class FirstThatStarts : public InputSource
{
public:
    explicit FirstThatStarts(std::vector<InputSourceFactory> candidates)
        : candidates(std::move(candidates))
    {
    }
    bool start(const InputSink &s) override
    {
        sink = s;
        return startOne(candidates.size());
    }
    QString name() const override { return active ? active->name() : QString(); }

private:
    // Starts the first candidate other than `skip` that starts; false when
    // none does. `*tried` becomes true when any candidate could be made (a
    // made candidate that fails to start says why on the debug channel).
    bool startOne(size_t skip, bool *tried = nullptr)
    {
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (i == skip)
                continue;
            std::unique_ptr<InputSource> source = candidates[i]();
            if (!source)
                continue;
            if (tried)
                *tried = true;
            InputSink inner = sink;
            // The stopping source is still on the stack: replace it later.
            inner.stopped = [this, i] { QTimer::singleShot(0, &lifetime, [this, i] { fallBack(i); }); };
            if (source->start(inner)) {
                active = std::move(source);
                activeIndex = i;
                return true;
            }
        }
        return false;
    }

    void fallBack(size_t stopped)
    {
        if (!active || stopped != activeIndex)
            return; // said twice, or by a source already replaced
        active.reset();
        bool tried = false;
        if (startOne(stopped, &tried)) {
            qDebug().noquote() << "Input capture on:" << active->name();
            if (sink.replaced)
                sink.replaced();
            return;
        }
        // Every candidate that failed to start has said why; say it here
        // when there was none left to try.
        if (!tried)
            qDebug().noquote() << "Input capture off: no other way to watch the keyboard and mouse";
        if (sink.stopped)
            sink.stopped();
    }

    std::vector<InputSourceFactory> candidates;
    std::unique_ptr<InputSource> active;
    size_t activeIndex = 0;
    InputSink sink;
    QObject lifetime; // cancels a pending fall-back when this goes
};

} // namespace

std::unique_ptr<InputSource> firstThatStarts(std::vector<InputSourceFactory> candidates)
{
    return std::make_unique<FirstThatStarts>(std::move(candidates));
}

std::unique_ptr<InputSource> createSystemInputSource()
{
#ifdef Q_OS_WIN
    return std::make_unique<Win32HookSource>();
#else
    const InputSourceFactory x11 = [] { return std::unique_ptr<InputSource>(X11InputSource::open()); };
    const InputSourceFactory evdev = [] { return std::unique_ptr<InputSource>(std::make_unique<EvdevInputSource>()); };
    // Under Wayland the X server (Xwayland) only sees the keys of X clients,
    // so the evdev nodes come first there; the X server is the fallback.
    if (isWaylandSession())
        return firstThatStarts({ evdev, x11 });
    return firstThatStarts({ x11, evdev });
#endif
}
