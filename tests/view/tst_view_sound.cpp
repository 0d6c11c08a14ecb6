// Sound feedback: which voice each slot starts and what the sound switch
// changes (through a recording engine), the shipped sounds played through
// GStreamer, and that neither a storm of sound commands nor a media
// framework that hangs ever holds up the GUI thread or the program's end.
#include "SoundRecorder.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace viewtest;
using namespace soundtest;

namespace {

const QString kFiles[5] = {"00.mp3", "01.wav", "02.wav", "03.wav", "04.wav"};

QString started(int voice) { return QStringLiteral("start %1 %2").arg(voice).arg(kFiles[voice]); }

QStringList stoppedAll()
{
    QStringList out;
    for (int v = 0; v < 5; ++v)
        out << QStringLiteral("stop %1").arg(v);
    return out;
}

// Ends the process with a message when a guarded stretch of the test does
// not finish in time: a GUI thread stuck in a call cannot fail the test by
// itself.
class Watchdog
{
public:
    Watchdog(int seconds, const char *what)
        : thread([this, seconds, what] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!changed.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
                // stdout: stderr may be captured at that moment.
                std::fprintf(stdout, "FAIL! watchdog: %s did not finish within %d s\n", what, seconds);
                std::fflush(stdout);
                std::_Exit(3);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            changed.notify_all();
        }
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread thread;
};

// Everything written to the process's stderr (fd 2) while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        if (file.open()) {
            std::fflush(stderr);
            saved = dup(2);
            dup2(file.handle(), 2);
        }
    }
    ~StderrCapture() { text(); }
    QByteArray text()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
            file.seek(0);
            captured = file.readAll();
        }
        return captured;
    }

    // What was written, less GStreamer's own GLib warnings about its
    // internals (its elements race each other now and then, e.g. "Sticky
    // event misordering"): those are not ours to answer for, and they come
    // and go between runs.
    QByteArray ours()
    {
        QByteArray kept;
        for (const QByteArray &line : text().split('\n')) {
            static const QRegularExpression gstDomain(
                QStringLiteral("^\\([^)]*\\): GStreamer(-[A-Za-z]+)?-WARNING \\*\\*"));
            if (line.isEmpty() || gstDomain.match(QString::fromUtf8(line)).hasMatch())
                continue;
            kept += line + '\n';
        }
        return kept;
    }

private:
    QTemporaryFile file;
    int saved = -1;
    QByteArray captured;
};

// The real engine, driven from the test thread, with its events gathered.
struct EngineProbe
{
    EngineProbe()
        : engine(SoundWorker::systemEngine())
    {
        if (engine)
            engine->setWake([] {});
    }
    // Gathers the events so far; true when `event` is among them.
    bool has(const SoundEvent &event)
    {
        for (const SoundEvent &e : engine->takeEvents())
            events.push_back(e);
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    int count(const SoundEvent &event) const { return int(std::count(events.begin(), events.end(), event)); }
    std::unique_ptr<SoundEngine> engine;
    std::vector<SoundEvent> events;
};

// Forwards to the real engine and tells when the worker has let go of it.
class WatchedEngine final : public SoundEngine
{
public:
    WatchedEngine(std::unique_ptr<SoundEngine> inner, std::shared_ptr<std::atomic<bool>> gone)
        : inner(std::move(inner))
        , gone(std::move(gone))
    {
    }
    ~WatchedEngine() override
    {
        inner.reset();
        *gone = true;
    }
    void setWake(std::function<void()> wake) override { inner->setWake(std::move(wake)); }
    void start(int voice, const std::string &file) override { inner->start(voice, file); }
    void stop(int voice) override { inner->stop(voice); }
    std::vector<SoundEvent> takeEvents() override { return inner->takeEvents(); }

private:
    std::unique_ptr<SoundEngine> inner;
    std::shared_ptr<std::atomic<bool>> gone;
};

// The child process of stuckWorkerDoesNotHoldTheProgramsEnd: a program
// whose sound worker hangs for good must still quit.
int runStuckSoundProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto hang = std::make_shared<Hang>();
    auto view = std::make_unique<myQQuickView>();
    view->sound = hangingWorker(hang, myQQuickView::mediaFiles());
    view->playMedia_Index(1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (hang->isEntered()) {
            view->playMedia_Index(4);
            view->clearAllMedia();
            app.quit();
        }
    });
    poll.start(5);
    const int code = app.exec();
    view.reset(); // leaves the stuck worker behind
    return code;
}

} // namespace

class TstViewSound : public QObject
{
    Q_OBJECT
private slots:
    void nothingStartsBeforeTheFirstSound();
    void eachSoundStartsItsOwnVoice();
    void disabledSoundPlaysOnlyTheBackground();
    void clearAllStopsEveryVoiceAndNothingComesBack();
    void endOfTuneOrOpeningStartsTheTune();
    void shippedSoundsPlayToTheirEndQuietly();
    void aRepeatedSoundRestarts();
    void aMissingSoundFailsQuietlyAndIsLookedForAgain();
    void stormOfCommandsNeverHoldsTheGuiThread();
    void stuckWorkerHoldsNeitherTheWindowNorItsClose();
    void stuckWorkerDoesNotHoldTheProgramsEnd();
};

void TstViewSound::nothingStartsBeforeTheFirstSound()
{
    Scratch scratch;
    myQQuickView view;
    QVERIFY(view.audioEnabled);
    // The view's own worker: no thread, no media framework yet.
    QVERIFY(view.sound);
    QVERIFY(!view.sound->started());
    QCOMPARE(view.sound->voiceCount(), 5);

    auto log = std::make_shared<SoundLog>();
    view.sound = recordingWorker(log, myQQuickView::mediaFiles());
    // Sound switched off, or only cleared: still nothing is brought up.
    view.setEnableAudio(false);
    for (int i = 0; i < 5; ++i)
        view.playMedia_Index(uchar(i));
    view.clearAllMedia();
    QVERIFY(!view.sound->started());

    view.setEnableAudio(true);
    view.playMedia_Index(4);
    QVERIFY(view.sound->started());
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), QStringList{started(4)}, 20000);
    QVERIFY(log->engineMade());
}

void TstViewSound::eachSoundStartsItsOwnVoice()
{
    Scratch scratch;
    myQQuickView view;
    auto log = std::make_shared<SoundLog>();
    view.sound = recordingWorker(log, myQQuickView::mediaFiles());

    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        view.playMedia_Index(uchar(i));
        expected << started(i);
        QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    }
    // The files are those of the working directory's modules/media.
    QCOMPARE(QString::fromStdString(myQQuickView::mediaFiles()[4]), scratch.path(QStringLiteral("media/04.wav")));

    // Past the last number nothing happens (the click after them shows that
    // every earlier command has been dealt with).
    for (int beyond : {5, 6, 255})
        view.playMedia_Index(uchar(beyond));
    // Again: the same sound restarts on its voice, another overlaps on its own.
    view.playMedia_Index(4);
    expected << started(4);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    view.playMedia_Index(3);
    expected << started(3);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
}

void TstViewSound::disabledSoundPlaysOnlyTheBackground()
{
    Scratch scratch;
    myQQuickView view;
    auto log = std::make_shared<SoundLog>();
    view.sound = recordingWorker(log, myQQuickView::mediaFiles());
    view.playMedia_Background();
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), QStringList{started(0)}, 20000);

    // The switch alone stops nothing; the scene clears the voices itself.
    view.setEnableAudio(false);
    QVERIFY(!view.audioEnabled);
    view.clearAllMedia();
    for (int i = 0; i < 5; ++i)
        view.playMedia_Index(uchar(i));
    view.playMedia_Background();
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), QStringList{started(0)} + stoppedAll() + QStringList{started(0)}, 20000);

    view.setEnableAudio(true);
    view.playMedia_Index(2);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls().last(), started(2), 20000);
}

void TstViewSound::clearAllStopsEveryVoiceAndNothingComesBack()
{
    Scratch scratch;
    myQQuickView view;
    auto log = std::make_shared<SoundLog>();
    view.sound = recordingWorker(log, myQQuickView::mediaFiles());
    QStringList expected;
    for (int i = 0; i < 5; ++i) {
        view.playMedia_Index(uchar(i));
        expected << started(i);
        QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    }
    view.clearAllMedia();
    expected << stoppedAll();
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);

    // An end of the tune or the opening sound that the framework reports
    // late (from before the clear) does not bring the tune back.
    log->report(0, SoundEvent::Ended);
    log->report(1, SoundEvent::Ended);
    view.playMedia_Index(4);
    expected << started(4);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    QTest::qWait(50);
    QCOMPARE(log->calls(), expected);

    view.playMedia_Index(0);
    expected << started(0);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
}

void TstViewSound::endOfTuneOrOpeningStartsTheTune()
{
    Scratch scratch;
    myQQuickView view;
    auto log = std::make_shared<SoundLog>();
    view.sound = recordingWorker(log, myQQuickView::mediaFiles());
    QStringList expected;
    for (int i = 2; i < 5; ++i) {
        view.playMedia_Index(uchar(i));
        expected << started(i);
    }
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    // The end of an effect sound (2 to 4) starts nothing.
    for (int i = 2; i < 5; ++i)
        log->report(i, SoundEvent::Ended);
    view.playMedia_Index(1);
    expected << started(1);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);

    // The opening sound's end starts the tune, even with sound switched off.
    view.setEnableAudio(false);
    log->report(1, SoundEvent::Ended);
    expected << started(0);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    // The tune's end starts it again, and again.
    for (int loop = 0; loop < 2; ++loop) {
        log->report(0, SoundEvent::Ended);
        expected << started(0);
        QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    }
    // A tune that cannot be played is not tried over and over.
    log->report(0, SoundEvent::Failed);
    log->report(0, SoundEvent::Ended);
    view.playMedia_Background();
    expected << started(0);
    QTRY_COMPARE_WITH_TIMEOUT(log->calls(), expected, 20000);
    QTest::qWait(50);
    QCOMPARE(log->calls(), expected);
}

void TstViewSound::shippedSoundsPlayToTheirEndQuietly()
{
    // Each shipped file is found and decoded (the MP3 as well) and the
    // effect sounds play to their end, with or without a sound server and
    // without a word on the console.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    Scratch scratch;
    const std::vector<std::string> files = myQQuickView::mediaFiles();
    StderrCapture console;
    {
        EngineProbe probe;
        QVERIFY(probe.engine);
        for (int v = 0; v < 5; ++v)
            probe.engine->start(v, files[v]);
        QTRY_VERIFY_WITH_TIMEOUT(probe.has({0, SoundEvent::Playing}), 20000);
        for (int v = 1; v < 5; ++v)
            QTRY_VERIFY_WITH_TIMEOUT(probe.has({v, SoundEvent::Ended}), 20000);
        for (int v = 0; v < 5; ++v)
            QCOMPARE(probe.count({v, SoundEvent::Failed}), 0);
        // The tune loops for a while yet: stopping it says nothing more.
        probe.engine->stop(0);
        QVERIFY(!probe.has({0, SoundEvent::Ended}));
    }
    QCOMPARE(console.ours(), QByteArray());
}

void TstViewSound::aRepeatedSoundRestarts()
{
    Scratch scratch;
    const std::vector<std::string> files = myQQuickView::mediaFiles();
    EngineProbe probe;
    QVERIFY(probe.engine);
    // Restarted half-way: it plays its whole length (1.4 s) again from
    // there, and its first run's end is never reported.
    probe.engine->start(1, files[1]);
    QTRY_VERIFY_WITH_TIMEOUT(probe.has({1, SoundEvent::Playing}), 20000);
    QTest::qWait(500);
    QVERIFY(!probe.has({1, SoundEvent::Ended}));
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    probe.engine->start(1, files[1]);
    QTRY_VERIFY_WITH_TIMEOUT(probe.has({1, SoundEvent::Ended}), 20000);
    QVERIFY2(sinceRestart.elapsed() >= 1200, qPrintable(QString::number(sinceRestart.elapsed())));
    QTest::qWait(200);
    probe.has({1, SoundEvent::Ended});
    QCOMPARE(probe.count({1, SoundEvent::Ended}), 1);
    // Replayed after its end, it plays to its end again.
    probe.engine->start(1, files[1]);
    QTRY_COMPARE_WITH_TIMEOUT((probe.has({1, SoundEvent::Ended}), probe.count({1, SoundEvent::Ended})), 2, 20000);
    QCOMPARE(probe.count({1, SoundEvent::Failed}), 0);
}

void TstViewSound::aMissingSoundFailsQuietlyAndIsLookedForAgain()
{
    Scratch scratch;
    const std::vector<std::string> files = myQQuickView::mediaFiles();
    const QByteArray click = scratch.read(QStringLiteral("media/04.wav"));
    QVERIFY(!click.isEmpty());
    QVERIFY(QFile::remove(scratch.path(QStringLiteral("media/04.wav"))));
    QVERIFY(scratch.write(QStringLiteral("media/02.wav"), QByteArray("not a sound")));
    StderrCapture console;
    {
        EngineProbe probe;
        QVERIFY(probe.engine);
        probe.engine->start(4, files[4]);
        probe.engine->start(2, files[2]);
        probe.engine->start(3, files[3]);
        QTRY_VERIFY_WITH_TIMEOUT(probe.has({4, SoundEvent::Failed}), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(probe.has({2, SoundEvent::Failed}), 20000);
        // The others are unaffected.
        QTRY_VERIFY_WITH_TIMEOUT(probe.has({3, SoundEvent::Ended}), 20000);

        // The file is there again: the next play finds it.
        QVERIFY(scratch.write(QStringLiteral("media/04.wav"), click));
        probe.engine->start(4, files[4]);
        QTRY_VERIFY_WITH_TIMEOUT(probe.has({4, SoundEvent::Ended}), 20000);
        QCOMPARE(probe.count({4, SoundEvent::Failed}), 1);
    }
    QCOMPARE(console.ours(), QByteArray());
}

void TstViewSound::stormOfCommandsNeverHoldsTheGuiThread()
{
    // Every sound started, replayed and interrupted rapidly, hundreds of
    // times, through GStreamer: every call returns at once and the event
    // loop keeps turning; at the end the view closes and the worker lets go
    // of the media framework.
    Watchdog watchdog(120, "the sound storm");
    Scratch scratch;
    auto gone = std::make_shared<std::atomic<bool>>(false);
    StderrCapture console;
    auto view = std::make_unique<myQQuickView>();
    view->sound = std::make_unique<SoundWorker>(myQQuickView::mediaFiles(), [gone] {
        return std::unique_ptr<SoundEngine>(new WatchedEngine(SoundWorker::systemEngine(), gone));
    });

    int heartbeats = 0;
    QTimer heart;
    connect(&heart, &QTimer::timeout, [&heartbeats] { ++heartbeats; });
    heart.start(2);

    // A fixed pseudo-random mix: clicks, page changes, the logo, the opening
    // sound, the tune, sound switched off (cleared) and on again.
    quint32 seed = 2177;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    constexpr int bursts = 100;
    int commands = 0;
    qint64 slowestNs = 0;
    QTimer storm;
    connect(&storm, &QTimer::timeout, [&] {
        for (int k = 0; k < 4; ++k) {
            QElapsedTimer t;
            t.start();
            const int what = next(10);
            if (what < 6) {
                view->playMedia_Index(uchar(next(5)));
            } else if (what == 6) {
                view->playMedia_Background();
            } else if (what == 7) {
                view->setEnableAudio(false);
                view->clearAllMedia();
            } else if (what == 8) {
                view->setEnableAudio(true);
                view->playMedia_Index(0);
            } else {
                view->playMedia_Index(4);
                view->playMedia_Index(4);
                view->playMedia_Index(3);
            }
            slowestNs = std::max(slowestNs, t.nsecsElapsed());
            ++commands;
        }
        if (commands >= bursts * 4)
            storm.stop();
    });
    storm.start(3);
    QTRY_VERIFY_WITH_TIMEOUT(!storm.isActive(), 60000);
    QCOMPARE(commands, bursts * 4);
    // The loop turned between the bursts, not just after them.
    QVERIFY2(heartbeats >= bursts / 2, qPrintable(QString::number(heartbeats)));
    // Posting is never a wait on the media framework: a call that took a
    // whole second would be one.
    QVERIFY2(slowestNs < 1'000'000'000, qPrintable(QString::number(slowestNs / 1e6) + " ms"));
    QVERIFY(view->sound->started());

    view->clearAllMedia();
    view.reset();
    QTRY_VERIFY_WITH_TIMEOUT(gone->load(), 20000);
    QCOMPARE(console.ours(), QByteArray());
}

void TstViewSound::stuckWorkerHoldsNeitherTheWindowNorItsClose()
{
    Watchdog watchdog(60, "the stuck-worker test");
    Scratch scratch;
    auto hang = std::make_shared<Hang>();
    {
        myQQuickView view;
        view.sound = hangingWorker(hang, myQQuickView::mediaFiles());
        view.playMedia_Index(1);
        QTRY_VERIFY_WITH_TIMEOUT(hang->isEntered(), 20000);

        // The framework hangs; the scene goes on asking for sounds.
        int heartbeats = 0;
        QTimer heart;
        connect(&heart, &QTimer::timeout, [&heartbeats] { ++heartbeats; });
        heart.start(1);
        for (int round = 0; round < 100; ++round) {
            for (int i = 0; i < 5; ++i)
                view.playMedia_Index(uchar(i));
            view.clearAllMedia();
            view.playMedia_Background();
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(heartbeats >= 10, 20000);
        // The view closes, leaving the stuck worker behind.
    }
    QVERIFY(!hang->isDestroyed());
    // Once the framework comes back, the worker ends and lets go of it.
    hang->release();
    QTRY_VERIFY_WITH_TIMEOUT(hang->isDestroyed(), 20000);
}

void TstViewSound::stuckWorkerDoesNotHoldTheProgramsEnd()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stuck-sound-program")});
    QVERIFY(child.waitForStarted(20000));
    QVERIFY2(child.waitForFinished(60000), "the program with a stuck sound worker did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--stuck-sound-program") == 0)
        return runStuckSoundProgram(argc, argv);
    QApplication app(argc, argv);
    TstViewSound test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view_sound.moc"
