#pragma once
// The sign of life of a station that holds card work: from the sale's record or the void's
// claim until the work stands booked or given up, the station's row in the service is
// stamped every CardWorkBeatSeconds() (15; TAVELLE_CARD_BEAT_SECONDS for tests) from a
// thread of its own, so the beat goes on while the window waits in a processor call or a
// dialog. Another station takes the work over only once the beat has stopped for the short
// wait (CardWorkCheck::silentSeconds). The beat stops by itself once none of the work it
// names still stands in the service (the booking ended it), or when it is ended here.
#include "modPaymentStatements.h"

#include <QString>

int CardWorkBeatSeconds();
// The work is held by this process from now on: the beat runs while any is.
void HoldCardWork(const HeldCardWork& work);
// Given up or finished here.
void EndCardWork(qint32 invoiceNum, qint32 receiptNum);
// Whether this process holds the receipt's work under that text.
bool HoldsCardWork(qint32 invoiceNum, qint32 receiptNum, const QString& text);
