#include "customerwindows.h"

#include "commandregistry.h"
#include "windowregistry.h"

void RegisterCustomerWindows()
{
}
