// apConfig.bin (and its factory copy apConfigD.bin): the stored settings the
// global settings page starts from.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/settings_readers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeFile(fuzz::bytes(data, size));
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        const QVariantList values = settingsreaders::apConfigValues(file);
        if (values.size() > 1024)
            std::abort(); // the count is bounded
        for (const QVariant &v : values) {
            (void)v.toInt();
            (void)v.toString();
        }
        fuzz::readEverything(file);
    }
    fuzz::removeFile(path);
    return 0;
}
