#pragma once
// The fixed lists of the driver and vendor editor, in the order the lists show them.
#include <QStringList>

// 59 languages, "English" first and "Other" last.
const QStringList& VendorLanguages();
// 192 nationalities, unsorted as the list shows them; two names stand twice and two end
// with a blank, as drivers' rows store them.
const QStringList& VendorNationalities();
