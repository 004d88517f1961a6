// The shadows live with their manager in Shadow.h.
#pragma once

#include "game/board/Shadow.h"
