// Moved to the bottom of the platform (platform/types).
#pragma once
#include "platform/types/WinTypes.h"
