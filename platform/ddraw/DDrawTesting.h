// Device loss for tests of the OpenGL backing (the fake has its own
// controls): every surface becomes lost and TestCooperativeLevel answers
// `testResult` until EndDeviceLoss; surfaces then stay lost until restored.
#pragma once

#include "platform/ddraw/DDrawResults.h"

namespace Platform {

void InjectDeviceLoss(HRESULT testResult = DDERR_NOEXCLUSIVEMODE);
void EndDeviceLoss();

} // namespace Platform
