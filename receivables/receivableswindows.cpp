#include "receivableswindows.h"

void RegisterReceivablesWindows()
{
}
