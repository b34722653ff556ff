#pragma once
// The engine's own functions whose one call the deadline cannot stop (LIKE and GLOB,
// replace, instr, trim with a set, printf): replaced on a request connection by the same
// function with its bounds. On an I/O thread such a call hands the statement to a worker
// at once; on a worker it runs as the engine's own (on a small connection of the thread's
// that has no replacements), printf with every width and precision held to the
// connection's longest value, where the engine's %c loops a billion times on its own.
#include "companystore.h"

void RegisterBoundedCalls(ServiceConnection& conn);
