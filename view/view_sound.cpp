// Sound feedback: a looping background tune (player 0) and four effect
// sounds, each on its own player so that different sounds overlap and a
// repeated one restarts.
//
// A player and its output are made the first time their sound plays: the
// first one brings up the whole media stack (GStreamer, its plugin registry,
// the audio server connection), which would otherwise hold up the first
// frame of the window, and sounds that are never played (sound switched
// off, a page never changed) cost nothing.
#include "myQQuickView.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

#include <cstdio>

namespace {
const char *const kMediaFiles[myQQuickView::mediaCount] = {
    "./modules/media/00.mp3", "./modules/media/01.wav", "./modules/media/02.wav",
    "./modules/media/03.wav", "./modules/media/04.wav",
};

QUrl mediaUrl(int index)
{
    return QUrl::fromLocalFile(QString::fromLatin1(kMediaFiles[index]));
}

// Without a sound server Qt says so once when the first audio output is
// made ("PulseAudioService: pa_context_connect() failed"), and GStreamer's
// sink says so on every play (qt.multimedia.player: "Failed to connect").
// A sound that cannot be heard is not worth a message: the first is held
// back while the output is made, the second by a filter rule, which
// QT_LOGGING_RULES=qt.multimedia.player.warning=true turns back on.
QtMessageHandler previousHandler = nullptr;

bool isNoSoundServerNotice(const QString &message)
{
    return message.startsWith(QLatin1String("PulseAudioService: "));
}

void dropNoSoundServerNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && isNoSoundServerNotice(message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QAudioOutput *quietAudioOutput(QObject *parent)
{
    static bool first = true;
    if (!first)
        return new QAudioOutput(parent);
    first = false;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.player.warning=false"));
    previousHandler = qInstallMessageHandler(dropNoSoundServerNotice);
    auto *output = new QAudioOutput(parent);
    qInstallMessageHandler(previousHandler);
    return output;
}
} // namespace

QMediaPlayer *myQQuickView::mediaPlayer(int index)
{
    if (index < 0 || index >= mediaCount)
        return nullptr;
    if (!mediaPlayers[index]) {
        auto *player = new QMediaPlayer(this);
        auto *output = quietAudioOutput(this);
        player->setAudioOutput(output);
        mediaPlayers[index] = player;
        audioOutputs[index] = output;
        // The end of the tune restarts it; the end of the opening sound starts it.
        if (index <= 1)
            connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    playMedia_Background();
            });
    }
    return mediaPlayers[index];
}

void myQQuickView::setEnableAudio(bool isEnable) { audioEnabled = isEnable; }

void myQQuickView::playMedia_Index(uchar index)
{
    if (!audioEnabled)
        return;
    if (index == 0) {
        playMedia_Background();
        return;
    }
    if (index >= mediaCount)
        return;
    QMediaPlayer *player = mediaPlayer(index);
    const QUrl url = mediaUrl(index);
    const QMediaPlayer::MediaStatus status = player->mediaStatus();
    if (player->source() == url && status != QMediaPlayer::InvalidMedia && status != QMediaPlayer::NoMedia) {
        // Clicks repeat: the player keeps the sound it has loaded and starts
        // it again from the beginning (about 2 ms of CPU a click, against 7
        // for stopping, dropping and loading the file again).
        player->setPosition(0);
    } else {
        // First play, after clearAllMedia, or a file that could not be
        // played last time (it may be there now): load it afresh.
        player->stop();
        player->setSource(QUrl());
        player->setSource(url);
    }
    player->play();
}

void myQQuickView::playMedia_Background()
{
    QMediaPlayer *player = mediaPlayer(0);
    if (player->source() != mediaUrl(0))
        player->setSource(mediaUrl(0));
    else
        player->setPosition(0);
    player->play();
}

void myQQuickView::clearAllMedia()
{
    for (QMediaPlayer *player : std::as_const(mediaPlayers)) {
        if (!player)
            continue;
        player->stop();
        player->setSource(QUrl());
    }
}
