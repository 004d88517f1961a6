// The objects behind the DirectSound interfaces: the device's shared context
// (mixer and output), buffers, the 3-D listener and 3-D buffers. Internal to
// platform/dsound.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <vector>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/DirectSoundTesting.h"
#include "platform/dsound/SoundMixer.h"
#include "platform/dsound/SoundOutput.h"

namespace Platform {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override
    {
        ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> references{1};
};

// Kept alive by the device and by every buffer, so the order in which the
// caller releases them does not matter.
struct DeviceContext {
    SoundMixer mixer;
    std::unique_ptr<SoundOutput> output; // after the mixer: closed first
    DWORD cooperativeLevel = 0;
    WAVEFORMATEX primaryFormat{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
};

const DirectSoundFaults& CurrentDirectSoundFaults();

class SoundBufferObject : public RefCounted<IDirectSoundBuffer> {
public:
    // Primary buffer.
    SoundBufferObject(std::shared_ptr<DeviceContext> context, DWORD flags);
    // Secondary buffer; memory zeroed.
    SoundBufferObject(std::shared_ptr<DeviceContext> context, DWORD flags, const WAVEFORMATEX& format, DWORD size);
    // Duplicate of a secondary buffer over the same memory.
    explicit SoundBufferObject(const SoundBufferObject& source);
    ~SoundBufferObject() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Restore() override;

    // Test access.
    SoundBufferInfo Info();
    void Lose();

    DeviceContext& Context() { return *context; }
    MixVoice& Voice() { return voice; }
    bool IsPrimary() const { return primary; }
    DWORD Flags() const { return flags; }

private:
    struct PendingLock {
        DWORD offset = 0;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        std::vector<uint8_t> staging;
    };

    std::shared_ptr<DeviceContext> context;
    bool primary;
    DWORD flags;
    MixVoice voice; // secondary buffers only
    std::list<PendingLock> locks;
    // Records of finished locks, kept with their memory for the next ones.
    std::list<PendingLock> spareLocks;
};

class Listener3DObject : public RefCounted<IDirectSound3DListener> {
public:
    explicit Listener3DObject(SoundBufferObject* primary);
    ~Listener3DObject() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                           D3DVALUE topZ, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

private:
    SoundBufferObject* primary; // holds a reference
};

class Buffer3DObject : public RefCounted<IDirectSound3DBuffer> {
public:
    explicit Buffer3DObject(SoundBufferObject* buffer);
    ~Buffer3DObject() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;

private:
    SoundBufferObject* buffer; // holds a reference
};

class SoundDeviceObject : public RefCounted<IDirectSound> {
public:
    explicit SoundDeviceObject(std::shared_ptr<DeviceContext> context);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* source, IDirectSoundBuffer** out) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    DeviceContext& Context() { return *context; }

private:
    std::shared_ptr<DeviceContext> context;
};

} // namespace Platform
