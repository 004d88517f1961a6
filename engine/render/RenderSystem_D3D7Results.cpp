// The result report every device call goes through, and the descriptions of
// the DirectDraw results it knows.
#include <iterator>

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/render/RenderSystem_D3D7.h"

namespace KestrelEngine {

using namespace Platform;

namespace {

// Pairs one result code with the sentence logged for it. The text is a plain pointer that nothing
// frees, so it must point to something that lives as long as the program, as the string literals
// in the table below do.
struct ResultText {
    HRESULT result;
    const char* text;
};

// GetResultText searches this table from the top and stops at the first match, so the order of the
// rows does not matter, but a second row with the same code would never be used. Some of these
// names stand for general Windows codes: DDERR_GENERIC is E_FAIL, DDERR_INVALIDPARAMS is
// E_INVALIDARG and DDERR_OUTOFMEMORY is E_OUTOFMEMORY. Their sentences therefore also appear when
// a Direct3D call fails with such a code. Codes that exist only in Direct3D have no row and get
// the text for unknown errors.
const ResultText RESULT_TEXTS[] = {
    {DDERR_ALREADYINITIALIZED, "The object has already been initialized."},
    {DDERR_BLTFASTCANTCLIP, "A fast blit cannot be used on a surface that has a clipper attached."},
    {DDERR_CANNOTATTACHSURFACE, "The surface cannot be attached to the requested surface."},
    {DDERR_CANNOTDETACHSURFACE, "The surface cannot be detached from the requested surface."},
    {DDERR_CANTCREATEDC, "No device context could be created for the surface."},
    {DDERR_CANTDUPLICATE, "Primary surfaces, flipping surfaces and implicitly created surfaces cannot be duplicated."},
    {DDERR_CANTLOCKSURFACE, "The surface cannot be locked."},
    {DDERR_CANTPAGELOCK, "The surface memory could not be page-locked."},
    {DDERR_CANTPAGEUNLOCK, "The surface memory could not be page-unlocked."},
    {DDERR_CLIPPERISUSINGHWND, "A clip list cannot be set on a clipper that already follows a window."},
    {DDERR_COLORKEYNOTSET, "No source colour key has been set."},
    {DDERR_CURRENTLYNOTAVAIL, "The requested support is not available at the moment."},
    {DDERR_DDSCAPSCOMPLEXREQUIRED, "New for DirectX 7.0. The surface must be created as a complex surface."},
    {DDERR_DCALREADYCREATED, "A device context has already been handed out for this surface."},
    {DDERR_DEVICEDOESNTOWNSURFACE, "The surface belongs to another DirectDraw device and cannot be used here."},
    {DDERR_DIRECTDRAWALREADYCREATED, "A DirectDraw object for this driver already exists in this process."},
    {DDERR_EXCEPTION, "An exception occurred while the operation was carried out."},
    {DDERR_EXCLUSIVEMODEALREADYSET, "Another application already holds exclusive mode."},
    {DDERR_EXPIRED, "The data has expired and can no longer be used."},
    {DDERR_GENERIC, "There is an undefined error condition."},
    {DDERR_HEIGHTALIGN, "The height of the rectangle is not a multiple of the required alignment."},
    {DDERR_HWNDALREADYSET, "The cooperative-level window cannot change while surfaces or palettes exist."},
    {DDERR_HWNDSUBCLASSED, "The window has been subclassed by DirectDraw and its state cannot be restored."},
    {DDERR_IMPLICITLYCREATED, "The surface was created implicitly and cannot be restored on its own."},
    {DDERR_INCOMPATIBLEPRIMARY, "The primary surface does not match the existing one."},
    {DDERR_INVALIDCAPS, "The capabilities passed in are not valid."},
    {DDERR_INVALIDCLIPLIST, "The clip list is not supported."},
    {DDERR_INVALIDDIRECTDRAWGUID, "The identifier passed in does not name a DirectDraw driver."},
    {DDERR_INVALIDMODE, "The requested display mode is not supported."},
    {DDERR_INVALIDOBJECT, "An invalid DirectDraw object was passed in."},
    {DDERR_INVALIDPARAMS, "One or more of the parameters passed to the method are incorrect."},
    {DDERR_INVALIDPIXELFORMAT, "The pixel format is not valid."},
    {DDERR_INVALIDPOSITION, "The overlay position is not valid on the destination."},
    {DDERR_INVALIDRECT, "The rectangle is not valid."},
    {DDERR_INVALIDSTREAM, "The stream is not valid for this operation."},
    {DDERR_INVALIDSURFACETYPE, "The surface is of the wrong type for this operation."},
    {DDERR_LOCKEDSURFACES, "One or more surfaces are locked, which prevents the operation."},
    {DDERR_MOREDATA, "There is more data than the buffer can hold."},
    {DDERR_NEWMODE, "New for DirectX 7.0. The display mode changed while the operation ran."},
    {DDERR_NO3D, "No 3-D hardware or emulation is present."},
    {DDERR_NOALPHAHW, "No alpha-blending hardware is present."},
    {DDERR_NOBLTHW, "No blitting hardware is present."},
    {DDERR_NOCLIPLIST, "No clip list is available."},
    {DDERR_NOCLIPPERATTACHED, "No clipper is attached to the surface."},
    {DDERR_NOCOLORCONVHW, "No colour-conversion hardware is present."},
    {DDERR_NOCOLORKEY, "The surface has no colour key."},
    {DDERR_NOCOLORKEYHW, "No hardware support for the destination colour key is present."},
    {DDERR_NOCOOPERATIVELEVELSET, "The cooperative level has not been set."},
    {DDERR_NODC, "No device context exists for the surface."},
    {DDERR_NODDROPSHW, "No DirectDraw raster-operation hardware is present."},
    {DDERR_NODIRECTDRAWHW, "There is no hardware support for this operation."},
    {DDERR_NODIRECTDRAWSUPPORT, "The display driver does not support DirectDraw."},
    {DDERR_NODRIVERSUPPORT, "New for DirectX 7.0. The driver does not support this operation."},
    {DDERR_NOEMULATION, "Software emulation is not available."},
    {DDERR_NOEXCLUSIVEMODE, "The operation needs exclusive mode, which the application does not hold."},
    {DDERR_NOFLIPHW, "Flipping visible surfaces is not supported."},
    {DDERR_NOFOCUSWINDOW, "A device window cannot be created or set without a focus window."},
    {DDERR_NOGDI, "No GDI is present."},
    {DDERR_NOHWND, "No window has been set with the cooperative level."},
    {DDERR_NOMIPMAPHW, "No mipmapping hardware is present."},
    {DDERR_NOMIRRORHW, "No mirroring hardware is present."},
    {DDERR_NOMONITORINFORMATION, "New for DirectX 7.0. Nothing is known about the monitor."},
    {DDERR_NONONLOCALVIDMEM, "Non-local video memory is not available."},
    {DDERR_NOOPTIMIZEHW, "The device does not support optimized surfaces."},
    {DDERR_NOOVERLAYDEST, "The overlay has no destination yet."},
    {DDERR_NOOVERLAYHW, "No overlay hardware is present."},
    {DDERR_NOPALETTEATTACHED, "No palette is attached to the surface."},
    {DDERR_NOPALETTEHW, "No hardware support for 16- or 256-colour palettes is present."},
    {DDERR_NORASTEROPHW, "No raster-operation hardware is present."},
    {DDERR_NOROTATIONHW, "No rotation hardware is present."},
    {DDERR_NOSTEREOHARDWARE, "New for DirectX 7.0. No stereo hardware is present."},
    {DDERR_NOSTRETCHHW, "No stretching hardware is present."},
    {DDERR_NOSURFACELEFT, "New for DirectX 7.0. No surface is free for the operation."},
    {DDERR_NOT4BITCOLOR, "The operation needs a 4-bit palettized surface."},
    {DDERR_NOT4BITCOLORINDEX, "The operation needs a 4-bit indexed palettized surface."},
    {DDERR_NOT8BITCOLOR, "The operation needs an 8-bit palettized surface."},
    {DDERR_NOTAOVERLAYSURFACE, "The surface is not an overlay surface."},
    {DDERR_NOTEXTUREHW, "No texture-mapping hardware is present."},
    {DDERR_NOTFLIPPABLE, "The surface cannot be flipped."},
    {DDERR_NOTFOUND, "The requested item was not found."},
    {DDERR_NOTINITIALIZED, "The object was used before it was initialized."},
    {DDERR_NOTLOADED, "The surface is an optimized surface and no memory has been given to it yet."},
    {DDERR_NOTLOCKED, "The surface was not locked."},
    {DDERR_NOTPAGELOCKED, "The surface was not page-locked."},
    {DDERR_NOTPALETTIZED, "The surface is not palettized."},
    {DDERR_NOVSYNCHW, "No hardware support for vertical-blank synchronization is present."},
    {DDERR_NOZBUFFERHW, "No hardware support for Z buffers is present."},
    {DDERR_NOZOVERLAYHW, "No hardware support for ordering overlays by depth is present."},
    {DDERR_OUTOFCAPS, "The hardware needed for the operation is already in use."},
    {DDERR_OUTOFMEMORY, "There is not enough memory to perform the operation."},
    {DDERR_OUTOFVIDEOMEMORY, "DirectDraw does not have enough display memory to perform the operation."},
    {DDERR_OVERLAPPINGRECTS, "The source and destination rectangles overlap on the same surface."},
    {DDERR_OVERLAYCANTCLIP, "The hardware cannot clip overlays."},
    {DDERR_OVERLAYCOLORKEYONLYONEACTIVE, "Only one colour key can be active on an overlay at a time."},
    {DDERR_OVERLAYNOTVISIBLE, "The overlay is hidden, so its position cannot be read."},
    {DDERR_PALETTEBUSY, "The palette is locked by another thread."},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "A primary surface already exists for this process."},
    {DDERR_REGIONTOOSMALL, "The region passed to the clipper is too small."},
    {DDERR_SURFACEALREADYATTACHED, "The surface is already attached to the surface it was to be attached to."},
    {DDERR_SURFACEALREADYDEPENDENT, "The surface already depends on the surface it was to be made dependent on."},
    {DDERR_SURFACEBUSY, "The surface is locked by another thread and cannot be reached."},
    {DDERR_SURFACEISOBSCURED, "The surface is covered and cannot be reached."},
    {DDERR_SURFACELOST,
     "Access to the surface is refused because the surface memory is gone. Call the IDirectDrawSurface7::Restore "
     "method on this surface to restore the memory associated with it."},
    {DDERR_SURFACENOTATTACHED, "The surface is not attached."},
    {DDERR_TESTFINISHED, "New for DirectX 7.0. The test has finished."},
    {DDERR_TOOBIGHEIGHT, "The requested height is too large."},
    {DDERR_TOOBIGSIZE, "The requested size is too large."},
    {DDERR_TOOBIGWIDTH, "The requested width is too large."},
    {DDERR_UNSUPPORTED, "The operation is not supported."},
    {DDERR_UNSUPPORTEDFORMAT, "The pixel format is not supported."},
    {DDERR_UNSUPPORTEDMASK, "The bit mask of the pixel format is not supported."},
    {DDERR_UNSUPPORTEDMODE, "The display is in a mode that is not supported."},
    {DDERR_VERTICALBLANKINPROGRESS, "A vertical blank is in progress."},
    {DDERR_VIDEONOTACTIVE, "The video port is not active."},
    {DDERR_WASSTILLDRAWING, "The previous blit to or from this surface is not finished yet."},
    {DDERR_WRONGMODE, "This surface cannot be restored because it was created in a different mode."},
    {DDERR_XALIGN, "The rectangle is not horizontally aligned as required."},
};

// Adding or removing a row stops the build until this number is changed too, so a row cannot be
// lost unnoticed in an edit. It checks only the number of rows: a duplicated code or a sentence
// beside the wrong code still compiles.
static_assert(std::size(RESULT_TEXTS) == 117, "one description per DirectDraw result");

} // namespace

// Looks up the sentence for a result code and returns it as a string of its own, so the caller may
// keep or extend it. It does not ask whether the code is a failure: the table has no row for
// success, so passing 0 would give the text for unknown errors. CheckResult avoids this by
// returning early on success.
std::string RenderSystem_D3D7::GetResultText(HRESULT result)
{
    // A plain walk through the table is enough here, since CheckResult comes this far only after a
    // call has failed. Successful device calls, which happen many times in a frame, never reach
    // the search.
    for (const ResultText& entry : RESULT_TEXTS) {
        // The whole code must match, including its severity and facility bits; two codes that
        // share only the low 16 bits are different errors.
        if (entry.result == result) {
            return entry.text;
        }
    }
    // Reached when no row matches. The number is kept in the text because it is then the only clue
    // to what went wrong, and it can be looked up in the DirectX or Windows headers.
    return "Unknown error (Code: " + IntToString(result) + ")";
}

// Logs a failed result under the name of the calling method and then returns normally. It neither
// throws nor tells the caller, so drawing goes on after a failure. A method that has to react must
// look at the result itself before passing it on, as BeginScene does for a lost surface. Nothing
// is remembered between calls, so a call that fails in every frame adds an entry in every frame.
// The name must not be null, because it is added to a string.
void RenderSystem_D3D7::CheckResult(const char* name, HRESULT result) const
{
    // An HRESULT is signed and its top bit marks failure, so failures are the negative values.
    // Testing for 0 alone would be too strict: S_FALSE, which is 1, is a success and is not
    // logged.
    if (result >= 0) {
        return;
    }
    // The prefix is made a std::string first because two plain character pointers cannot be added.
    // If EndScene gets DDERR_INVALIDPARAMS, the text handed to WithPlatformCause is "Direct3D
    // Subsystem (RenderSystem_D3D7::EndScene): One or more of the parameters passed to the method
    // are incorrect." The log pointer is used without a test, so it has to be set before the first
    // device call that can fail.
    log->LogError(WithPlatformCause(std::string("Direct3D Subsystem (") + name + "): " + GetResultText(result)));
}

} // namespace KestrelEngine
