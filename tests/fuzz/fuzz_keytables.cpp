// The key translation: captured key events (scan code and flags as a
// Windows hook reports them, or Linux key codes) to usage codes, through the
// hook manager's tables and state.
#include "hooks/Hook_Manager.h"
#include "hooks/InputSource.h"
#include "hooks/KeyTables.h"
#include "hooks/LinuxKeyMapper.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Seen
{
    int downs[256] = {};
};

void onKey(quint8 usage, bool isDown, void *context)
{
    auto *seen = static_cast<Seen *>(context);
    seen->downs[usage] += isDown ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // No capture: the events come from the input.
    Hook_Manager hooks([] { return std::unique_ptr<InputSource>(); });
    hooks.setup(data[0] & 1);
    Seen seen;
    hooks.setKeyboardCallback(onKey, &seen);
    LinuxKeyMapper mapper;

    // Records of five bytes: kind/down, then a 32-bit code; flags from the kind.
    for (size_t at = 1; at + 5 <= size; at += 5) {
        const uint8_t kind = data[at];
        quint32 code = 0;
        std::memcpy(&code, data + at + 1, 4);
        const bool down = kind & 1;
        if (kind == 0xFF) {
            hooks.mouseProc(code, 0, 0);
        } else if (kind & 2) {
            LinuxKeyMapper::Key key;
            if (mapper.map(int(code), down, &key))
                hooks.keyboardProc(down, key.scanCode, key.flags);
        } else {
            const quint32 flags = quint32(kind >> 2);
            (void)hooks.translate(code, flags);
            hooks.keyboardProc(down, code, flags);
        }
    }
    mapper.releaseAll([&](const LinuxKeyMapper::Key &key) { hooks.keyboardProc(false, key.scanCode, key.flags); });
    return 0;
}
