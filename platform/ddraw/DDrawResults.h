// Result codes of the DirectDraw 7 / Direct3D 7 stand-in, kept in one place.
// Failures are negative; the callers compare against these names, never
// against raw numbers, so the values only have to be distinct.
#pragma once

#include "platform/types/WinTypes.h"

namespace Platform {

// Our own numbering inside the DirectDraw facility: 0x8876xxxx.
constexpr HRESULT MakeDDrawResult(unsigned code)
{
    // The OR keeps codes apart only while they stay below 0x10000; a larger one would change the
    // upper half. Code 5 gives 0x88760005, whose top bit is set, so as a 32-bit HRESULT it is
    // negative, -2005532667.
    return static_cast<HRESULT>(0x88760000u | code);
}

constexpr HRESULT DD_OK = 0;
// Equal to DD_OK, so a check against either name accepts both.
constexpr HRESULT D3D_OK = 0;
// Positive, so it is not a failure by sign, yet a test such as hr == DD_OK rejects it. Code that
// returns it must have callers that expect a third answer.
constexpr HRESULT DD_FALSE = 1;

// The numbers run without gaps from 5 to 121, in the order of the list. A new code needs a number
// outside that run and outside 700 to 706, or two names would become indistinguishable.
constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDDrawResult(5);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeDDrawResult(6);
// AddAttachedSurface gives this for a null surface, for one that is not a Z-buffer and for the
// surface itself.
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDDrawResult(7);
constexpr HRESULT DDERR_CANNOTDETACHSURFACE = MakeDDrawResult(8);
constexpr HRESULT DDERR_CANTCREATEDC = MakeDDrawResult(9);
constexpr HRESULT DDERR_CANTDUPLICATE = MakeDDrawResult(10);
// Lock answers this for a surface without pixel memory. The surface constructor allocates none for
// the primary or for Z-buffers.
constexpr HRESULT DDERR_CANTLOCKSURFACE = MakeDDrawResult(11);
constexpr HRESULT DDERR_CANTPAGELOCK = MakeDDrawResult(12);
constexpr HRESULT DDERR_CANTPAGEUNLOCK = MakeDDrawResult(13);
constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MakeDDrawResult(14);
constexpr HRESULT DDERR_COLORKEYNOTSET = MakeDDrawResult(15);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MakeDDrawResult(16);
constexpr HRESULT DDERR_DDSCAPSCOMPLEXREQUIRED = MakeDDrawResult(17);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDDrawResult(18);
constexpr HRESULT DDERR_DEVICEDOESNTOWNSURFACE = MakeDDrawResult(19);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = MakeDDrawResult(20);
constexpr HRESULT DDERR_EXCEPTION = MakeDDrawResult(21);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDDrawResult(22);
constexpr HRESULT DDERR_EXPIRED = MakeDDrawResult(23);
constexpr HRESULT DDERR_GENERIC = MakeDDrawResult(24);
constexpr HRESULT DDERR_HEIGHTALIGN = MakeDDrawResult(25);
constexpr HRESULT DDERR_HWNDALREADYSET = MakeDDrawResult(26);
constexpr HRESULT DDERR_HWNDSUBCLASSED = MakeDDrawResult(27);
constexpr HRESULT DDERR_IMPLICITLYCREATED = MakeDDrawResult(28);
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = MakeDDrawResult(29);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDrawResult(30);
constexpr HRESULT DDERR_INVALIDCLIPLIST = MakeDDrawResult(31);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDDrawResult(32);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDrawResult(33);
// QueryInterface on a surface answers this to every request, after clearing the caller's pointer
// if there is one.
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDDrawResult(34);
// Surfaces use this for a missing output pointer, a colour fill without effects, a copy without a
// source, and a Z-buffer smaller than the surface it should serve.
constexpr HRESULT DDERR_INVALIDPARAMS = MakeDDrawResult(35);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDrawResult(36);
constexpr HRESULT DDERR_INVALIDPOSITION = MakeDDrawResult(37);
// Covers empty and reversed rectangles as well as overhanging ones: on a 64x64 surface, 0,0,64,64
// passes while 0,0,65,64 and 8,8,8,16 do not.
constexpr HRESULT DDERR_INVALIDRECT = MakeDDrawResult(38);
constexpr HRESULT DDERR_INVALIDSTREAM = MakeDDrawResult(39);
constexpr HRESULT DDERR_INVALIDSURFACETYPE = MakeDDrawResult(40);
constexpr HRESULT DDERR_LOCKEDSURFACES = MakeDDrawResult(41);
constexpr HRESULT DDERR_MOREDATA = MakeDDrawResult(42);
constexpr HRESULT DDERR_NEWMODE = MakeDDrawResult(43);
constexpr HRESULT DDERR_NO3D = MakeDDrawResult(44);
constexpr HRESULT DDERR_NOALPHAHW = MakeDDrawResult(45);
constexpr HRESULT DDERR_NOBLTHW = MakeDDrawResult(46);
constexpr HRESULT DDERR_NOCLIPLIST = MakeDDrawResult(47);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDDrawResult(48);
constexpr HRESULT DDERR_NOCOLORCONVHW = MakeDDrawResult(49);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDrawResult(50);
constexpr HRESULT DDERR_NOCOLORKEYHW = MakeDDrawResult(51);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDrawResult(52);
constexpr HRESULT DDERR_NODC = MakeDDrawResult(53);
constexpr HRESULT DDERR_NODDROPSHW = MakeDDrawResult(54);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDDrawResult(55);
constexpr HRESULT DDERR_NODIRECTDRAWSUPPORT = MakeDDrawResult(56);
constexpr HRESULT DDERR_NODRIVERSUPPORT = MakeDDrawResult(57);
constexpr HRESULT DDERR_NOEMULATION = MakeDDrawResult(58);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDrawResult(59);
constexpr HRESULT DDERR_NOFLIPHW = MakeDDrawResult(60);
constexpr HRESULT DDERR_NOFOCUSWINDOW = MakeDDrawResult(61);
constexpr HRESULT DDERR_NOGDI = MakeDDrawResult(62);
constexpr HRESULT DDERR_NOHWND = MakeDDrawResult(63);
constexpr HRESULT DDERR_NOMIPMAPHW = MakeDDrawResult(64);
constexpr HRESULT DDERR_NOMIRRORHW = MakeDDrawResult(65);
constexpr HRESULT DDERR_NOMONITORINFORMATION = MakeDDrawResult(66);
constexpr HRESULT DDERR_NONONLOCALVIDMEM = MakeDDrawResult(67);
constexpr HRESULT DDERR_NOOPTIMIZEHW = MakeDDrawResult(68);
constexpr HRESULT DDERR_NOOVERLAYDEST = MakeDDrawResult(69);
constexpr HRESULT DDERR_NOOVERLAYHW = MakeDDrawResult(70);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDDrawResult(71);
constexpr HRESULT DDERR_NOPALETTEHW = MakeDDrawResult(72);
constexpr HRESULT DDERR_NORASTEROPHW = MakeDDrawResult(73);
constexpr HRESULT DDERR_NOROTATIONHW = MakeDDrawResult(74);
constexpr HRESULT DDERR_NOSTEREOHARDWARE = MakeDDrawResult(75);
constexpr HRESULT DDERR_NOSTRETCHHW = MakeDDrawResult(76);
constexpr HRESULT DDERR_NOSURFACELEFT = MakeDDrawResult(77);
constexpr HRESULT DDERR_NOT4BITCOLOR = MakeDDrawResult(78);
constexpr HRESULT DDERR_NOT4BITCOLORINDEX = MakeDDrawResult(79);
constexpr HRESULT DDERR_NOT8BITCOLOR = MakeDDrawResult(80);
constexpr HRESULT DDERR_NOTAOVERLAYSURFACE = MakeDDrawResult(81);
constexpr HRESULT DDERR_NOTEXTUREHW = MakeDDrawResult(82);
// Flip needs both a primary surface and a back buffer attached to it; this is tested before the
// lost state, so it wins when both apply.
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDrawResult(83);
// GetAttachedSurface answers this when none of the requested kinds is attached, and it then sets
// the output pointer to null.
constexpr HRESULT DDERR_NOTFOUND = MakeDDrawResult(84);
constexpr HRESULT DDERR_NOTINITIALIZED = MakeDDrawResult(85);
constexpr HRESULT DDERR_NOTLOADED = MakeDDrawResult(86);
// The answer to an Unlock without a Lock before it, including a second Unlock in a row.
constexpr HRESULT DDERR_NOTLOCKED = MakeDDrawResult(87);
constexpr HRESULT DDERR_NOTPAGELOCKED = MakeDDrawResult(88);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDDrawResult(89);
constexpr HRESULT DDERR_NOVSYNCHW = MakeDDrawResult(90);
constexpr HRESULT DDERR_NOZBUFFERHW = MakeDDrawResult(91);
constexpr HRESULT DDERR_NOZOVERLAYHW = MakeDDrawResult(92);
constexpr HRESULT DDERR_OUTOFCAPS = MakeDDrawResult(93);
constexpr HRESULT DDERR_OUTOFMEMORY = MakeDDrawResult(94);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDrawResult(95);
constexpr HRESULT DDERR_OVERLAPPINGRECTS = MakeDDrawResult(96);
constexpr HRESULT DDERR_OVERLAYCANTCLIP = MakeDDrawResult(97);
constexpr HRESULT DDERR_OVERLAYCOLORKEYONLYONEACTIVE = MakeDDrawResult(98);
constexpr HRESULT DDERR_OVERLAYNOTVISIBLE = MakeDDrawResult(99);
constexpr HRESULT DDERR_PALETTEBUSY = MakeDDrawResult(100);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDrawResult(101);
constexpr HRESULT DDERR_REGIONTOOSMALL = MakeDDrawResult(102);
// A surface takes one Z-buffer: a second attach fails with this and the first stays in place.
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDDrawResult(103);
constexpr HRESULT DDERR_SURFACEALREADYDEPENDENT = MakeDDrawResult(104);
// A surface holds one lock at a time, so even a second read-only Lock gets this until Unlock.
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDrawResult(105);
constexpr HRESULT DDERR_SURFACEISOBSCURED = MakeDDrawResult(106);
// Blt, Flip, Lock and IsLost answer this while the surface is marked lost. For Blt a lost source
// is enough, for Flip a lost back buffer.
constexpr HRESULT DDERR_SURFACELOST = MakeDDrawResult(107);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDDrawResult(108);
constexpr HRESULT DDERR_TESTFINISHED = MakeDDrawResult(109);
constexpr HRESULT DDERR_TOOBIGHEIGHT = MakeDDrawResult(110);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDDrawResult(111);
constexpr HRESULT DDERR_TOOBIGWIDTH = MakeDDrawResult(112);
// Fill and CopyFrom answer this when a surface involved has no pixel memory, before they look at
// the rectangles.
constexpr HRESULT DDERR_UNSUPPORTED = MakeDDrawResult(113);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MakeDDrawResult(114);
constexpr HRESULT DDERR_UNSUPPORTEDMASK = MakeDDrawResult(115);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = MakeDDrawResult(116);
constexpr HRESULT DDERR_VERTICALBLANKINPROGRESS = MakeDDrawResult(117);
constexpr HRESULT DDERR_VIDEONOTACTIVE = MakeDDrawResult(118);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDDrawResult(119);
constexpr HRESULT DDERR_WRONGMODE = MakeDDrawResult(120);
constexpr HRESULT DDERR_XALIGN = MakeDDrawResult(121);

// Direct3D's own failures: not in the engine's description table.
constexpr HRESULT D3DERR_INVALIDCALL = MakeDDrawResult(700);
// These codes start at 700, well clear of the 121 that ends the list above, so the DDERR list can
// grow without a clash.
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeDDrawResult(701);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeDDrawResult(702);
constexpr HRESULT D3DERR_INVALIDVERTEXFORMAT = MakeDDrawResult(703);
constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = MakeDDrawResult(704);
constexpr HRESULT D3DERR_LIGHT_SET_FAILED = MakeDDrawResult(705);
constexpr HRESULT D3DERR_TEXTURE_BADSIZE = MakeDDrawResult(706);

} // namespace Platform
