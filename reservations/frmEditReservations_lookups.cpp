// The reservation editor's account and passenger look-ups, landmark and map buttons and pickers.
#include "frmEditReservations.h"

void frmEditReservations::ConnectLookupHandlers() { }
void frmEditReservations::txtAccountID_GotFocus() { }
void frmEditReservations::txtAccountID_LostFocus() { }
void frmEditReservations::txtPassenger_GotFocus(int) { }
void frmEditReservations::txtPassenger_LostFocus(int) { }
void frmEditReservations::imgMap_Click(int) { }
void frmEditReservations::cboEmail_GotFocus() { }
void frmEditReservations::cmdCalendar_Click() { }
void frmEditReservations::cmdSelectVehicle_Click() { }
void frmEditReservations::cmdSelectVendor_Click() { }
void frmEditReservations::cmdPassenger_Click(int) { }
void frmEditReservations::cmdViewAccounts_Click() { }
