#pragma once
// The service's own clock, which every station's claim on shared work is stamped and aged
// by, so that no age is ever measured between two computers' clocks. Statements read it as
// ServiceTime(): whole seconds since 1970, UTC. [DataService] ClockOffsetSeconds moves it
// (tests play a service whose clock is ahead of or behind the stations').
#include <cstdint>
#include <sqlite3.h>

// Reads the offset from the settings in use; called once at start.
void LoadServiceClock();
std::int64_t ServiceSeconds();
// ServiceTime() on the connection.
void RegisterServiceClock(sqlite3* db);
