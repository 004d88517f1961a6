// The selection markers live with their manager in CellSelection.h.
#pragma once

#include "game/board/CellSelection.h"
