#pragma once
// The engine's own functions whose one call the deadline cannot stop, replaced on a request
// connection by the same function with its bounds. replace, instr and trim with a set are
// the engine's results found in one pass (the engine's own compare the pattern anew at each
// byte: quadratic). LIKE, GLOB and printf on an I/O thread hand the statement to a worker
// at once; on a worker they run as the engine's own (on a small connection of the thread's
// that has no replacements), printf with every width and precision held to the
// connection's longest value, where the engine's %c loops a billion times on its own.
#include "companystore.h"

void RegisterBoundedCalls(ServiceConnection& conn);
