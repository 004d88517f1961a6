// The device and the 3-D listener of the DirectSound stand-in.
#include <algorithm>

#include "platform/dsound/DirectSoundObjects.h"

namespace Platform {

namespace {

// The block align must agree with the other two fields, as the mixer steps through memory by it:
// 16-bit stereo needs 2 * 16 / 8 = 4. The format tag is not looked at here, since
// CreateSoundBuffer reports a wrong one with a code of its own.
bool ValidSecondaryFormat(const WAVEFORMATEX& f)
{
    return (f.nChannels == 1 || f.nChannels == 2) && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nSamplesPerSec >= DSBFREQUENCY_MIN && f.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

} // namespace

SoundDeviceObject::SoundDeviceObject(std::shared_ptr<DeviceContext> context) : context(std::move(context))
{ }

// No other interface can be reached from the device, so every query fails, and the caller's
// pointer is nulled first.
HRESULT SoundDeviceObject::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return DSERR_NOINTERFACE;
}

HRESULT SoundDeviceObject::SetCooperativeLevel(HWND window, DWORD level)
{
    if (CurrentDirectSoundFaults().cooperativeLevel != DS_OK)
        return CurrentDirectSoundFaults().cooperativeLevel;
    // Our output is not tied to a window, so any handle (null too) will do.
    (void)window;
    // A stored 0 means that no level has been set yet, which CreateSoundBuffer refuses, so a level
    // below DSSCL_NORMAL must not get through.
    if (level < DSSCL_NORMAL || level > 4)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
    context->cooperativeLevel = level;
    return DS_OK;
}

HRESULT SoundDeviceObject::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer)
{
    // The result pointer is checked and nulled before anything else, so each later failure leaves
    // the caller with null.
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (!desc || desc->dwSize == 0)
        return DSERR_INVALIDPARAM;
    const DirectSoundFaults& faults = CurrentDirectSoundFaults();
    {
        // The block ends the lock before a buffer is built. The mutex is not recursive, so code
        // further down could not take it while it was still held here.
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        if (context->cooperativeLevel == 0)
            return DSERR_UNINITIALIZED;
    }
    const DWORD flags = desc->dwFlags;
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        if (faults.createPrimary != DS_OK)
            return faults.createPrimary;
        // A primary buffer is asked for without size or format; its format is a matter for
        // SetFormat. Frequency control is refused as well, as the mix runs at one fixed rate.
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr || (flags & DSBCAPS_CTRLFREQUENCY))
            return DSERR_INVALIDPARAM;
        *out = new SoundBufferObject(context, flags);
        return DS_OK;
    }
    if (faults.createSecondary != DS_OK)
        return faults.createSecondary;
    if (!desc->lpwfxFormat || desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    const WAVEFORMATEX& format = *desc->lpwfxFormat;
    // A tag other than PCM gives DSERR_BADFORMAT, while PCM with unusable numbers gives
    // DSERR_INVALIDPARAM below.
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return DSERR_BADFORMAT;
    if (!ValidSecondaryFormat(format))
        return DSERR_INVALIDPARAM;
    if ((flags & DSBCAPS_CTRL3D) && format.nChannels != 1)
        return DSERR_INVALIDPARAM; // 3-D control is for mono data only
    *out = new SoundBufferObject(context, flags, format, desc->dwBufferBytes);
    return DS_OK;
}

HRESULT SoundDeviceObject::DuplicateSoundBuffer(IDirectSoundBuffer* source, IDirectSoundBuffer** out)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    // The cast gives null both for a null source and for a buffer of some other class, so one test
    // covers the two.
    auto* original = dynamic_cast<SoundBufferObject*>(source);
    if (!original)
        return DSERR_INVALIDPARAM;
    if (CurrentDirectSoundFaults().duplicate != DS_OK)
        return CurrentDirectSoundFaults().duplicate;
    if (original->IsPrimary())
        return DSERR_INVALIDCALL;
    {
        // The lost flag can be changed by LoseAll under this mutex, so it is read under it too.
        std::lock_guard<std::mutex> lock(context->mixer.GetMutex());
        if (original->Voice().lost)
            return DSERR_BUFFERLOST;
    }
    *out = new SoundBufferObject(*original);
    return DS_OK;
}

// The listener reaches the mixer through the primary buffer, so it takes a reference and the
// buffer cannot go away before it.
Listener3DObject::Listener3DObject(SoundBufferObject* primary) : primary(primary)
{
    primary->AddRef();
}

Listener3DObject::~Listener3DObject()
{
    // This may be the last reference, in which case the primary buffer is deleted here.
    primary->Release();
}

// Queries are passed on to the primary buffer, so both objects answer them alike.
HRESULT Listener3DObject::QueryInterface(REFIID iid, void** out)
{
    return primary->QueryInterface(iid, out);
}

HRESULT Listener3DObject::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED)
        return DSERR_INVALIDPARAM;
    SoundMixer& mixer = primary->Context().mixer;
    std::lock_guard<std::mutex> lock(mixer.GetMutex());
    // An immediate position is heard from the next mix on; a deferred one waits in its own array
    // until CommitDeferredSettings. A second deferred call before the commit overwrites the first.
    float* target = apply == DS3D_DEFERRED ? mixer.deferredListener : mixer.listener;
    target[0] = x;
    target[1] = y;
    target[2] = z;
    if (apply == DS3D_DEFERRED)
        mixer.hasDeferredListener = true;
    return DS_OK;
}

HRESULT Listener3DObject::SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX,
                                         D3DVALUE topY, D3DVALUE topZ, DWORD apply)
{
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED)
        return DSERR_INVALIDPARAM;
    SoundMixer& mixer = primary->Context().mixer;
    std::lock_guard<std::mutex> lock(mixer.GetMutex());
    // Front and top share one deferred flag and are committed as a pair, so both arrays have to be
    // written in the same call. The vectors are stored as given, without normalising.
    float* f = apply == DS3D_DEFERRED ? mixer.deferredFront : mixer.front;
    float* t = apply == DS3D_DEFERRED ? mixer.deferredTop : mixer.top;
    f[0] = frontX;
    f[1] = frontY;
    f[2] = frontZ;
    t[0] = topX;
    t[1] = topY;
    t[2] = topZ;
    if (apply == DS3D_DEFERRED)
        mixer.hasDeferredOrientation = true;
    return DS_OK;
}

HRESULT Listener3DObject::CommitDeferredSettings()
{
    if (CurrentDirectSoundFaults().commit != DS_OK)
        return CurrentDirectSoundFaults().commit;
    SoundMixer& mixer = primary->Context().mixer;
    // One lock spans the whole commit, so a mix sees either none or all of the deferred changes,
    // those of the 3-D buffers included.
    std::lock_guard<std::mutex> lock(mixer.GetMutex());
    mixer.CommitDeferred();
    return DS_OK;
}

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** out, void* outer)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (device)
        return DSERR_NODRIVER; // only the default device exists
    if (CurrentDirectSoundFaults().create != DS_OK)
        return CurrentDirectSoundFaults().create;
    // The context lives on the heap and does not move, so the output can keep a plain pointer to
    // its mixer. An SDL output may start calling Mix before the device object exists; it finds no
    // voices and plays silence. If opening fails, the context is freed on return.
    auto context = std::make_shared<DeviceContext>();
    context->output = OpenSoundOutput(GetSoundOutputKind(), &context->mixer);
    if (!context->output)
        return DSERR_NODRIVER;
    *out = new SoundDeviceObject(context);
    return DS_OK;
}

} // namespace Platform
