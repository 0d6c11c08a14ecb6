// Profile files (p<k>.bin, pD.bin and imported .pf files): the keys the view
// hands to the scene.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/settings_readers.h"

#include <cstdlib>

// Each input is written to a file and read back as an ini file through screenedIniPath. Only the
// user picture reads are checked: each of indices 0 to 3 must give exactly 512 values, whatever
// the file holds. The other reads only have to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeFile(fuzz::bytes(data, size));
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        for (int index = 0; index < 4; ++index) {
            if (settingsreaders::userPicture(file, index).size() != 512)
                std::abort();
        }
        (void)file.value(QStringLiteral("color/ledType")).toList();
        (void)file.value(QStringLiteral("color/color")).toList();
        for (int n = 0; n < 128; ++n)
            (void)file.value(QStringLiteral("keydefine0/%1").arg(n)).toList();
        fuzz::readEverything(file);
    }
    fuzz::removeFile(path);
    return 0;
}
