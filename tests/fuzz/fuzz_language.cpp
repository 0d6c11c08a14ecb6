// Language files (./modules/i18n/lang_<code>.ini): the strings, the message
// texts and the check value that decides whether the keyboard may be used;
// and the list entry a file name's code gives.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/lang_names.h"
#include "view/settings_readers.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    // The first six bytes as the code of a file name "lang_<code>.ini".
    if (languageDisplayName(QString::fromLatin1(input.left(6))).isEmpty())
        std::abort();
    // The first eight bytes as a sum of lengths.
    qint64 q = 0;
    std::memcpy(&q, input.leftJustified(8, '\0').constData(), sizeof q);
    (void)languageCheckValue(q);

    const QString path = fuzz::writeFile(input);
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        const settingsreaders::Language language = settingsreaders::language(file);
        const int total = file.value(QStringLiteral("font/total"), 0).toInt();
        if (language.strings.size() != 1 + qBound(0, total, 4096) || language.messageTexts.size() != 4)
            std::abort();
    }
    fuzz::removeFile(path);
    return 0;
}
