// Sound feedback: which player each slot starts and what the sound switch
// changes. Observed through the players' sources and states, so the test
// runs the same with or without an audio device.
#include "ViewFixture.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QtTest>

using namespace viewtest;

namespace {

// The file a player holds; "" for a player not made yet.
QString fileOf(const QMediaPlayer *player)
{
    return player ? QFileInfo(player->source().toLocalFile()).fileName() : QString();
}

QStringList sources(const myQQuickView &view)
{
    QStringList out;
    for (const QMediaPlayer *p : view.mediaPlayers)
        out.append(fileOf(p));
    return out;
}

const QString kFiles[5] = {"00.mp3", "01.wav", "02.wav", "03.wav", "04.wav"};

} // namespace

class TstViewSound : public QObject
{
    Q_OBJECT
private slots:
    void playersAreMadeOnFirstPlayEachWithItsOutput();
    void indexPlaysItsOwnPlayer_data();
    void indexPlaysItsOwnPlayer();
    void disabledSoundPlaysOnlyTheBackground();
    void clearAllStopsAndNothingComesBack();
    void endOfTuneOrOpeningStartsTheTune();
    void shippedSoundsLoad();
    void aSoundThatFailedIsLoadedAfresh();
};

void TstViewSound::playersAreMadeOnFirstPlayEachWithItsOutput()
{
    Scratch scratch;
    myQQuickView view;
    // Nothing of the media stack exists before a sound plays.
    QCOMPARE(view.mediaPlayers, QList<QMediaPlayer *>(5, nullptr));
    QVERIFY(view.audioEnabled);

    // Switched off, a sound makes no player either.
    view.setEnableAudio(false);
    view.playMedia_Index(4);
    QCOMPARE(view.mediaPlayers, QList<QMediaPlayer *>(5, nullptr));
    view.clearAllMedia();

    view.setEnableAudio(true);
    view.playMedia_Index(4);
    QVERIFY(view.mediaPlayers[4]);
    QCOMPARE(std::count(view.mediaPlayers.begin(), view.mediaPlayers.end(), nullptr), 4);
    QMediaPlayer *first = view.mediaPlayers[4];
    view.playMedia_Index(4);
    QCOMPARE(view.mediaPlayers[4], first);

    QSet<QAudioOutput *> outputs;
    for (int i = 0; i < 5; ++i) {
        QMediaPlayer *p = view.mediaPlayer(i);
        QCOMPARE(view.mediaPlayers[i], p);
        QVERIFY(p->audioOutput());
        QCOMPARE(view.audioOutputs[i], p->audioOutput());
        outputs.insert(p->audioOutput());
    }
    QCOMPARE(outputs.size(), 5);
    QVERIFY(!view.mediaPlayer(5));
    QVERIFY(!view.mediaPlayer(-1));
}

void TstViewSound::indexPlaysItsOwnPlayer_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 5; ++i)
        QTest::addRow("%d", i) << i;
}

void TstViewSound::indexPlaysItsOwnPlayer()
{
    QFETCH(int, index);
    Scratch scratch;
    myQQuickView view;
    view.playMedia_Index(uchar(index));
    QStringList expected(5);
    expected[index] = kFiles[index];
    QCOMPARE(sources(view), expected);
    QCOMPARE(view.mediaPlayers[index]->playbackState(), QMediaPlayer::PlayingState);

    // Again: the same sound restarts on the same player; another overlaps.
    view.playMedia_Index(uchar(index));
    view.playMedia_Index(uchar(index == 3 ? 4 : 3));
    QCOMPARE(view.mediaPlayers[index]->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(fileOf(view.mediaPlayers[index]), kFiles[index]);

    // Past the last number nothing happens.
    view.clearAllMedia();
    for (int beyond : {5, 6, 255})
        view.playMedia_Index(uchar(beyond));
    QCOMPARE(sources(view), QStringList(5));
}

void TstViewSound::disabledSoundPlaysOnlyTheBackground()
{
    Scratch scratch;
    myQQuickView view;
    view.playMedia_Background();
    view.setEnableAudio(false);
    QVERIFY(!view.audioEnabled);
    // The switch alone does not stop what plays.
    QCOMPARE(view.mediaPlayers[0]->playbackState(), QMediaPlayer::PlayingState);

    view.clearAllMedia();
    for (int i = 0; i < 5; ++i)
        view.playMedia_Index(uchar(i));
    QCOMPARE(sources(view), QStringList(5));

    view.playMedia_Background();
    QCOMPARE(fileOf(view.mediaPlayers[0]), kFiles[0]);
    QCOMPARE(view.mediaPlayers[0]->playbackState(), QMediaPlayer::PlayingState);

    view.setEnableAudio(true);
    view.playMedia_Index(2);
    QCOMPARE(fileOf(view.mediaPlayers[2]), kFiles[2]);
}

void TstViewSound::clearAllStopsAndNothingComesBack()
{
    Scratch scratch;
    myQQuickView view;
    for (int i = 0; i < 5; ++i)
        view.playMedia_Index(uchar(i));
    view.clearAllMedia();
    QCOMPARE(sources(view), QStringList(5));
    for (QMediaPlayer *p : view.mediaPlayers)
        QCOMPARE(p->playbackState(), QMediaPlayer::StoppedState);
    QCoreApplication::processEvents();
    QCOMPARE(sources(view), QStringList(5));

    view.playMedia_Index(0);
    QCOMPARE(fileOf(view.mediaPlayers[0]), kFiles[0]);
    QCOMPARE(view.mediaPlayers[0]->playbackState(), QMediaPlayer::PlayingState);
}

void TstViewSound::endOfTuneOrOpeningStartsTheTune()
{
    Scratch scratch;
    myQQuickView view;
    // The end of an effect sound (2 to 4) starts nothing.
    for (int i = 2; i < 5; ++i)
        emit view.mediaPlayer(i)->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    QVERIFY(!view.mediaPlayers[0]);

    // The opening sound's end starts the tune, even with sound switched off.
    view.setEnableAudio(false);
    emit view.mediaPlayer(1)->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    QCOMPARE(fileOf(view.mediaPlayers[0]), kFiles[0]);
    QCOMPARE(view.mediaPlayers[0]->playbackState(), QMediaPlayer::PlayingState);

    view.mediaPlayers[0]->stop();
    emit view.mediaPlayers[0]->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    QCOMPARE(view.mediaPlayers[0]->playbackState(), QMediaPlayer::PlayingState);
}

void TstViewSound::shippedSoundsLoad()
{
    // Each file is found and decoded (with or without an audio device),
    // without a word on the console, sound server or not.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    Scratch scratch;
    myQQuickView view;
    for (int i = 0; i < 5; ++i)
        view.playMedia_Index(uchar(i));
    for (int i = 0; i < 5; ++i) {
        QMediaPlayer *p = view.mediaPlayers[i];
        QTRY_VERIFY_WITH_TIMEOUT(p->mediaStatus() != QMediaPlayer::LoadingMedia
                                     && p->mediaStatus() != QMediaPlayer::NoMedia,
                                 20000);
        QVERIFY2(p->mediaStatus() != QMediaPlayer::InvalidMedia, qPrintable(p->errorString()));
        QCOMPARE(p->error(), QMediaPlayer::NoError);
    }
    view.clearAllMedia();
}

void TstViewSound::aSoundThatFailedIsLoadedAfresh()
{
    // A repeated sound replays what its player has loaded; one that could
    // not be played is looked for again on the next play.
    Scratch scratch;
    const QByteArray click = scratch.read(QStringLiteral("media/04.wav"));
    QVERIFY(!click.isEmpty());
    QVERIFY(QFile::remove(scratch.path(QStringLiteral("media/04.wav"))));
    myQQuickView view;
    view.playMedia_Index(4);
    QMediaPlayer *p = view.mediaPlayers[4];
    QTRY_COMPARE_WITH_TIMEOUT(p->mediaStatus(), QMediaPlayer::InvalidMedia, 20000);

    QVERIFY(scratch.write(QStringLiteral("media/04.wav"), click));
    view.playMedia_Index(4);
    QTRY_VERIFY_WITH_TIMEOUT(p->mediaStatus() != QMediaPlayer::LoadingMedia
                                 && p->mediaStatus() != QMediaPlayer::NoMedia,
                             20000);
    QCOMPARE(p->mediaStatus() == QMediaPlayer::InvalidMedia, false);
    QCOMPARE(p->error(), QMediaPlayer::NoError);

    // Played again while loaded: the same player plays it from the start.
    view.playMedia_Index(4);
    QCOMPARE(fileOf(p), kFiles[4]);
    QCOMPARE(p->playbackState(), QMediaPlayer::PlayingState);
    view.clearAllMedia();
}

QTEST_MAIN(TstViewSound)
#include "tst_view_sound.moc"
