#pragma once
// The client's outcomes as columns of a QtTest data table: a request's status and a write
// unit's outcome.
#include "modTQOnline.h"
#include "writeunit.h"

#include <QMetaType>

Q_DECLARE_METATYPE(OnlineStatus)
Q_DECLARE_METATYPE(WriteUnit::Outcome)
