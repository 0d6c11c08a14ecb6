// HWDef.bin: the number of profiles and the keys of a layout.
#include "tests/fuzz/FuzzSupport.h"
#include "app/data/SettingsFile.h"
#include "view/settings_readers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeFile(fuzz::bytes(data, size));
    {
        const QSettings file(screenedIniPath(path), QSettings::IniFormat);
        if (settingsreaders::maxProfile(file) > 10)
            std::abort();
        for (quint8 layout : {0, 1}) {
            const QVariantList keys = settingsreaders::hardwareDefinition(file, layout);
            // Two totals, then six values for each of total_HW keys.
            if (keys.size() < 2)
                std::abort();
            const int totalHW = keys.at(0).toInt();
            const int totalFW = keys.at(1).toInt();
            if (totalHW < 0 || totalHW > 512 || totalFW < 0 || totalFW > 512 || keys.size() != 2 + 6 * totalHW)
                std::abort();
        }
    }
    fuzz::removeFile(path);
    return 0;
}
