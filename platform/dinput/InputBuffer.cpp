/*
 * Queues input items between a device and its reader, up to a set capacity. Push and PushAxis both
 * end in Append, which drops the new item when the queue is full and notes the loss in a flag.
 * Read hands items out oldest first and reports that flag, which stays set until a read that is
 * not a peek or a Clear.
 */
#include "platform/dinput/InputBuffer.h"

#include <algorithm>
#include <cstdint>

namespace Platform {

namespace {

// Far more than any caller asks for; keeps a bad property from reserving a
// queue without limit.
constexpr DWORD MAX_CAPACITY = 4096;

} // namespace

void InputBuffer::SetCapacity(DWORD value)
{
    capacity = std::min(value, MAX_CAPACITY);
    // Shrinking drops the newest items: going from 6 queued items to a capacity of 4 loses the
    // last two and counts as an overflow.
    while (items.size() > capacity) {
        items.pop_back();
        overflowed = true;
    }
}

void InputBuffer::Clear()
{
    items.clear();
    overflowed = false;
}

void InputBuffer::Append(const Entry& entry)
{
    // An unbuffered device discards items without noting an overflow.
    if (capacity == 0)
        return;
    if (items.size() >= capacity) {
        overflowed = true;
        return;
    }
    items.push_back(entry);
}

void InputBuffer::Push(DWORD offset, DWORD data, DWORD timeStamp, DWORD sequence)
{
    Append({{offset, data, timeStamp, sequence}, false});
}

void InputBuffer::PushAxis(DWORD offset, LONG delta, DWORD timeStamp, DWORD sequence)
{
    if (delta == 0)
        return;
    // Walks back from the newest item and stops at the first that is not an axis item. X+3, Y+1,
    // X+2 leaves X 5 and Y 1; after a button item, X+4 starts a new item. A merge needs no free
    // slot, so it works on a full queue too.
    for (auto it = items.rbegin(); it != items.rend() && it->axis; ++it) {
        if (it->item.dwOfs != offset)
            continue;
        // Signed add in 64 bits, saturated, so a long burst cannot wrap.
        const std::int64_t sum = static_cast<std::int64_t>(static_cast<LONG>(it->item.dwData)) + delta;
        const std::int64_t clamped = std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX);
        it->item.dwData = static_cast<DWORD>(static_cast<LONG>(clamped));
        // The merged item keeps its place in the queue but takes the latest stamp and sequence, so
        // sequence numbers need not rise along the queue.
        it->item.dwTimeStamp = timeStamp;
        it->item.dwSequence = sequence;
        return;
    }
    Append({{offset, static_cast<DWORD>(delta), timeStamp, sequence}, true});
}

HRESULT InputBuffer::Read(DIDEVICEOBJECTDATA* data, DWORD* inOut, bool peek)
{
    if (inOut == nullptr)
        return DIERR_INVALIDPARAM;
    if (capacity == 0) {
        *inOut = 0;
        return DIERR_NOTBUFFERED;
    }
    const DWORD count = std::min<DWORD>(*inOut, static_cast<DWORD>(items.size()));
    if (data != nullptr) {
        for (DWORD i = 0; i < count; ++i)
            data[i] = items[i].item;
    }
    *inOut = count;
    const HRESULT result = overflowed ? DI_BUFFEROVERFLOW : DI_OK;
    if (!peek) {
        // A peek skips this, leaving both the items and the overflow flag for the next read.
        items.erase(items.begin(), items.begin() + count);
        overflowed = false;
    }
    return result;
}

} // namespace Platform
