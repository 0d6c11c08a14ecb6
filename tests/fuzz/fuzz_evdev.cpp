// The evdev record stream: records through the decoder to the input
// capture's key and mouse events, read through pipes (as from event nodes)
// in pieces that split records anywhere, from two nodes at once.
#include "hooks/EvdevDecoder.h"
#include "hooks/InputSource.h"
#include "hooks/LinuxKeyMapper.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            std::abort(); // the input is far below a pipe's capacity
        data += n;
        size -= size_t(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 32768)
        return 0;
    // The first byte: where the stream is cut between the two reads; the
    // second byte: which records go to the second node.
    const size_t cut = size_t(data[0]) * (size - 2) / 255;
    const uint8_t second = data[1];
    data += 2;
    size -= 2;

    LinuxKeyMapper mapper;
    int keysDown = 0;
    InputSink sink;
    sink.key = [&](bool down, quint32, quint32) { keysDown += down ? 1 : 0; };
    sink.mouse = [](quint32, qint32, qint32) {};

    // The decoder alone, record by record.
    EvdevDecoder decoder;
    for (size_t at = 0; at + sizeof(input_event) <= size; at += sizeof(input_event)) {
        input_event record;
        std::memcpy(&record, data + at, sizeof record);
        if (decoder.feed(record, [&](const input_event &e) { deliverEvdevRecord(e, mapper, sink); }))
            decoder.resync(nullptr, [&](const input_event &e) { deliverEvdevRecord(e, mapper, sink); });
    }
    decoder.releaseAll([&](const input_event &e) { deliverEvdevRecord(e, mapper, sink); });
    for (int code = 0; code < KEY_CNT; ++code)
        if (decoder.isHeld(code))
            std::abort(); // released means released

    // Two nodes through pipes.
    int a[2], b[2];
    if (::pipe2(a, O_NONBLOCK) != 0 || ::pipe2(b, O_NONBLOCK) != 0)
        std::abort();
    {
        EvdevNodes nodes([&](const input_event &e) { deliverEvdevRecord(e, mapper, sink); });
        nodes.add(a[0]);
        nodes.add(b[0]);
        const size_t half = (second & 1) ? size / 2 : size;
        writeAll(a[1], data, std::min(cut, half));
        nodes.read(a[0]);
        writeAll(a[1], data + std::min(cut, half), half - std::min(cut, half));
        writeAll(b[1], data + half, size - half);
        nodes.read(a[0]);
        nodes.read(b[0]);
        // The first node goes away; the second is closed by the set.
        ::close(a[1]);
        if (nodes.read(a[0]) || nodes.contains(a[0]))
            std::abort();
        ::close(b[1]);
    }
    mapper.releaseAll([](const LinuxKeyMapper::Key &) {});
    return 0;
}
