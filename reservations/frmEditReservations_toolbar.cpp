// The reservation editor's toolbar: the availability board, printing, send, GPS map and void.
#include "frmEditReservations.h"

void frmEditReservations::ConnectToolbar() { }
void frmEditReservations::Toolbar1_ButtonClick(int) { }
void frmEditReservations::OpenAvailabilityBoard() { }
