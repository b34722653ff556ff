#pragma once
// Puts the windows and procedures of the reservation desk into the window and command
// registries, so that the shell and other folders open them by name.
void RegisterReservationWindows();
