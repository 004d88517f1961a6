/*
 * Drives a DirectSound device and builds the voices and buffers that play on it. The constructor
 * acquires the device, the primary buffer and, if asked, the 3-D listener, in that order; a
 * failure in a required step goes through Fail, which frees what exists and throws. Listener
 * changes are stored in the base class and sent on as deferred settings, so they take effect only
 * when Refresh commits them. Device results become log text through ReportResult and ResultText.
 */
#include "engine/sound/SoundSystem_DS7.h"

#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Window.h"
#include "engine/sound/SoundBuffer_DS7.h"
#include "engine/sound/Sound_DS7.h"

namespace KestrelEngine {

using namespace Platform;

SoundSystem_DS7::SoundSystem_DS7(MessageManager* log, FileManager* files, TimerManager* timers, Config* config,
                                 Window* window, bool use3DSwitch)
    : SoundSystem(log, files, config), timers(timers)
{
    use3D = use3DSwitch;
    log->LogMessage("\nInitialization of DirectSound Subsystem:");

    log->LogMessage("...Creating a device...");
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) {
        device = nullptr;
        Fail("Failed to create a device");
    }

    log->LogMessage("...Set cooperative level...");
    HWND handle = window ? window->GetHandle() : nullptr;
    // The priority level has to be set before SetFormat below, which DirectSound refuses to a
    // caller at the normal level.
    if (FAILED(device->SetCooperativeLevel(handle, DSSCL_PRIORITY)))
        Fail("Failed to set cooperative level");

    log->LogMessage("...Create primary buffer...");
    DSBUFFERDESC desc;
    desc.dwSize = 36;
    desc.dwFlags = use3D ? 0x91 : 0x81;
    // DirectSound wants a zero size and no format for a primary buffer; the format is set
    // separately afterwards.
    desc.dwBufferBytes = 0;
    desc.lpwfxFormat = nullptr;
    desc.guid3DAlgorithm = DS3DALG_DEFAULT;
    if (FAILED(device->CreateSoundBuffer(&desc, &primaryBuffer, nullptr))) {
        primaryBuffer = nullptr;
        Fail("Failed to create primary buffer");
    }

    log->LogMessage("...Set primary buffer format...");
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    // Derived from the other fields and must change with them: 2 channels of 16 bits make a 4-byte
    // block, and 22050 blocks a second make 88200 bytes.
    format.nAvgBytesPerSec = 88200;
    format.nBlockAlign = 4;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    if (FAILED(primaryBuffer->SetFormat(&format)))
        Fail("Failed to set primary buffer format");

    if (use3D) {
        log->LogMessage("...Get the 3D listener from the primary buffer...");
        void* found = nullptr;
        // Losing the listener is not fatal, unlike the earlier steps: use3D is cleared and
        // listener stays null, which the listener methods test before touching the device.
        if (FAILED(primaryBuffer->QueryInterface(IID_IDirectSound3DListener, &found)) || !found) {
            log->LogError("Failed to get the 3D listener from the primary buffer");
            use3D = false;
            listener = nullptr;
        } else {
            listener = static_cast<IDirectSound3DListener*>(found);
        }
    }

    log->LogMessage("");
    ResetListener();
}

SoundSystem_DS7::~SoundSystem_DS7()
{
    Release();
}

// A constructor that throws does not get its own destructor run, so Release has to happen here.
// The thrown Error carries no text because the cause is already logged.
void SoundSystem_DS7::Fail(const char* text)
{
    log->LogError(WithPlatformCause(text));
    Release();
    throw Error("");
}

// Frees in reverse order of creation and nulls each pointer, so it copes with a half-built system
// and a repeated call releases nothing twice.
void SoundSystem_DS7::Release()
{
    log->LogMessage("DirectSound system destroying:");
    if (listener) {
        log->LogMessage("...Releasing 3D listener...");
        listener->Release();
        listener = nullptr;
    }
    if (primaryBuffer) {
        log->LogMessage("...Releasing primary buffer...");
        primaryBuffer->Release();
        primaryBuffer = nullptr;
    }
    if (device) {
        log->LogMessage("...Releasing device...");
        device->Release();
        device = nullptr;
    }
}

void SoundSystem_DS7::Refresh()
{
    DWORD status = 0;
    HRESULT result = primaryBuffer->GetStatus(&status);
    ReportResult("SoundSystem_DS7::Refresh", result);
    if (SUCCEEDED(result) && status == DSBSTATUS_BUFFERLOST)
        primaryBuffer->Restore();
    // Applies the deferred position and orientation together; without this commit the device's
    // listener would not move.
    if (listener)
        ReportResult("SoundSystem_DS7::Refresh", listener->CommitDeferredSettings());
}

Sound* SoundSystem_DS7::CreateSound(const std::string& fileName)
{
    return new Sound_DS7(log, this, bufferManager, fileName);
}

Sound* SoundSystem_DS7::CloneSound(Sound* source)
{
    return new Sound_DS7(*static_cast<Sound_DS7*>(source));
}

SoundBuffer* SoundSystem_DS7::CreateSoundBuffer(const std::string& fileName)
{
    return new SoundBuffer_DS7(log, files, timers, this, fileName);
}

SoundBuffer* SoundSystem_DS7::DuplicateSoundBuffer(SoundBuffer* source)
{
    return new SoundBuffer_DS7(static_cast<SoundBuffer_DS7*>(source));
}

void SoundSystem_DS7::SetListenerPosition(const Vector3& position)
{
    SoundSystem::SetListenerPosition(position);
    if (listener)
        listener->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED);
}

void SoundSystem_DS7::SetListenerOrientation(const Vector3& front, const Vector3& top)
{
    SoundSystem::SetListenerOrientation(front, top);
    if (listener)
        listener->SetOrientation(front.x, front.y, front.z, top.x, top.y, top.z, DS3D_DEFERRED);
}

void SoundSystem_DS7::ResetListener()
{
    SoundSystem::ResetListener();
}

// Scales the natural logarithm of 1/volume by -1000. Volume 0.5 gives r = 2, l = 0.693 and a
// result of -693; 1.0 gives 0, and a volume above 1 gives a positive result. The smallest volume
// past the first test gives about -9210, so the value jumps to -10000 just below it.
int32_t SoundSystem_DS7::VolumeToAttenuation(float volume)
{
    if (volume < 0.0001f)
        return -10000;
    float r = 1.0f / volume;
    float l = std::log(r);
    double a = double(l) * -1000.0;
    // Not a number, or infinite for an infinite volume: no defined integer.
    if (std::isnan(a))
        return -10000;
    // Must come before the cast, since converting a double outside the int32_t range is undefined.
    if (a >= 2147483647.0)
        return 2147483647;
    int32_t result = int32_t(a);
    return result > -10000 ? result : -10000;
}

std::string SoundSystem_DS7::ResultText(int32_t result)
{
    // Failure codes have the top bit set and are negative as int32_t, so they are compared
    // unsigned: -2147024891 matches 0x80070005. The default text prints the signed form.
    switch (uint32_t(result)) {
    case 0x80070005u: return "The request failed because access was denied.";
    case 0x8878000Au:
        return "The request failed because resources, such as a priority level, were already in use by another caller.";
    case 0x88780082u: return "The object is already initialized.";
    case 0x88780064u: return "The specified wave format is not supported.";
    case 0x88780096u: return "The buffer memory has been lost and must be restored.";
    case 0x8878001Eu: return "The buffer control (volume, pan, and so on) requested by the caller is not available.";
    case 0x80004005u: return "An undetermined error occurred inside the DirectSound subsystem.";
    case 0x88780032u: return "This function is not valid for the current state of this object.";
    case 0x80070057u: return "An invalid parameter was passed to the returning function.";
    case 0x80040110u: return "The object does not support aggregation.";
    case 0x88780078u: return "No sound driver is available for use.";
    case 0x80004002u: return "The requested COM interface is not available.";
    case 0x887800A0u: return "Another application has a higher priority level, preventing this call from succeeding.";
    case 0x8007000Eu:
        return "The DirectSound subsystem could not allocate sufficient memory to complete the caller's request.";
    case 0x88780046u: return "The caller does not have the priority level required for the function to succeed.";
    case 0x887800AAu:
        return "The IDirectSound::Initialize method has not been called or has not been called successfully before "
               "other methods were called.";
    case 0x80004001u: return "The function called is not supported at this time.";
    default: return "Unknown error (Code: " + IntToString(result) + ")";
    }
}

void SoundSystem_DS7::ReportResult(const char* label, int32_t result)
{
    // Keeps the calls Refresh makes from filling the log while they succeed; a lasting failure is
    // logged again at each call.
    if (result == 0)
        return;
    log->LogError(WithPlatformCause(std::string("DirectSound Subsystem (") + label + "): " + ResultText(result)));
}

} // namespace KestrelEngine
