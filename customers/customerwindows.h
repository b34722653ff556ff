#pragma once
// Puts the windows and procedures of the customer folder into the window and command
// registries, so that the shell and the reservation desk open them by name.
void RegisterCustomerWindows();
