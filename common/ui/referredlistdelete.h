#pragma once
// A list's Delete of a record that other rows may refer to, as the window asks it: the
// questions and boxes around referreddelete.h's units.
#include "referreddelete.h"

#include <QString>
#include <functional>
#include <optional>

struct ReferredDeleteSteps {
    // What refers to the record, in words ("3 trips, a GPS device"; empty: nothing);
    // nothing: not answered.
    std::function<std::optional<QString>()> read;
    std::function<WriteUnit()> remove; // DeleteUnreferred's unit, sent
    std::function<WriteUnit()> setInactive; // the seen row's status update, sent
};
// A list's Delete of the row as seen (its what: "the vehicle 7"): referred, it names the
// rows and offers Set Inactive; else it asks message 26 and deletes, and a reference added
// meanwhile is read again and said. Not written, it says why (changed since it was listed)
// or that it is not known. Every message has title message 27. True when the list is to
// be read again: the record deleted or set inactive, or changed since it was listed.
bool DeleteOrOfferInactive(const SeenRow& row, const ReferredDeleteSteps& steps);
