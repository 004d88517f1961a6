// Moved: the test controls are in DirectSoundTesting.h.
#pragma once
#include "platform/dsound/DirectSoundTesting.h"
