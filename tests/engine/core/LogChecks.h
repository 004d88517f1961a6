// Moved to the shared test rig (tests/support).
#pragma once
#include "support/LogChecks.h"
