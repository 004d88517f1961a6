// The level's bonuses live with their manager in Bonus.h (one tight group).
#pragma once

#include "game/board/Bonus.h"
