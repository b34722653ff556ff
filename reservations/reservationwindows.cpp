#include "reservationwindows.h"

#include "commandregistry.h"
#include "windowregistry.h"

void RegisterReservationWindows()
{
}
