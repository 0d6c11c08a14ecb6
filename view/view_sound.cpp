// Sound feedback: a looping background tune (sound 0) and four effect
// sounds, each on its own voice so that different sounds overlap and a
// repeated one restarts.
//
// The slots only post to the sound worker (sound_worker.h), which plays on
// its own thread: the GUI thread never waits on the media framework, and the
// framework is brought up there with the first sound, so it never holds up
// the window's first frame and costs nothing while sound stays off.
// A sound that cannot be heard (no sound server, a missing file) is not
// worth a message: nothing is said.
#include "myQQuickView.h"

#include <QDir>
#include <QFile>

std::vector<std::string> myQQuickView::mediaFiles()
{
    static const char *const names[mediaCount] = {
        "./modules/media/00.mp3", "./modules/media/01.wav", "./modules/media/02.wav",
        "./modules/media/03.wav", "./modules/media/04.wav",
    };
    const QDir here = QDir::current();
    std::vector<std::string> files;
    for (const char *name : names)
        files.push_back(QFile::encodeName(QDir::cleanPath(here.absoluteFilePath(QString::fromLatin1(name)))).toStdString());
    return files;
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
    if (index < mediaCount)
        sound->play(index);
}

// (Re)starts the tune from its beginning, whatever audioEnabled says.
void myQQuickView::playMedia_Background() { sound->play(0); }

void myQQuickView::clearAllMedia() { sound->clearAll(); }
