// Settling a reservation: the editor's set-up for a mode "R" followed by its number.
#include "frmEdit.h"

void frmEdit::SettleReservationSetup()
{
}
