/*
 * Defines the ids and the two data formats that callers pass to the devices; formats are compared
 * by address, so each must have this single definition.
 */
#include "platform/dinput/DirectInput.h"

namespace Platform {

// Identities of our own choosing: only this stand-in compares them.
const GUID GUID_SysKeyboard = {0x4B455901u, 0x0007, 0x0001, {'k', 'e', 'y', 'b', 'o', 'a', 'r', 'd'}};
const GUID GUID_SysMouse = {0x4B455901u, 0x0007, 0x0002, {'m', 'o', 'u', 's', 'e', 0, 0, 0}};
const GUID IID_IDirectInput7A = {0x4B455901u, 0x0007, 0x0100, {'d', 'i', 'n', 'p', 'u', 't', '7', 0}};
const GUID IID_IDirectInputDevice7A = {0x4B455901u, 0x0007, 0x0101, {'d', 'e', 'v', 'i', 'c', 'e', '7', 0}};
const GUID DIPROP_BUFFERSIZE = {0x4B455901u, 0x0007, 0x0200, {'b', 'u', 'f', 's', 'i', 'z', 'e', 0}};

// One state byte for each key code from 0 to 255.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE2)};

} // namespace Platform
