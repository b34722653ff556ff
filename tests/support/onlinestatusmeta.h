#pragma once
// The client's outcome as a column of a QtTest data table.
#include "modTQOnline.h"

#include <QMetaType>

Q_DECLARE_METATYPE(OnlineStatus)
