// A device's buffer of input items, shared by the SDL backing and the fake:
// a bounded queue that remembers when it had to drop an item, and that folds
// consecutive movement on one axis into a single item.
#pragma once

#include <deque>

#include "platform/dinput/DirectInput.h"

namespace Platform {

class InputBuffer {
public:
    // 0 means the device is not buffered: reads answer DIERR_NOTBUFFERED.
    void SetCapacity(DWORD capacity);
    DWORD GetCapacity() const { return capacity; }
    DWORD GetCount() const { return static_cast<DWORD>(items.size()); }
    bool HasOverflowed() const { return overflowed; }

    // Empties the queue and forgets an overflow (a device does so when it is
    // acquired).
    void Clear();

    // A discrete item (a key or a button). Dropped, with the overflow noted,
    // when the queue is full.
    void Push(DWORD offset, DWORD data, DWORD timeStamp, DWORD sequence);

    // Relative movement on an axis. It is added to the newest item of the same
    // axis when only axis items were queued after that one, so a frame of
    // mouse motion costs one item per axis instead of one per SDL event, and
    // no movement moves across a button item.
    void PushAxis(DWORD offset, LONG delta, DWORD timeStamp, DWORD sequence);

    // GetDeviceData's contract: up to *inOut items into `data` (or dropped
    // when `data` is null), *inOut set to the number taken. DI_BUFFEROVERFLOW
    // when items were lost since the previous read, else DI_OK.
    HRESULT Read(DIDEVICEOBJECTDATA* data, DWORD* inOut, bool peek);

private:
    struct Entry {
        DIDEVICEOBJECTDATA item;
        bool axis;
    };

    void Append(const Entry& entry);

    DWORD capacity = 0;
    std::deque<Entry> items;
    bool overflowed = false;
};

} // namespace Platform
