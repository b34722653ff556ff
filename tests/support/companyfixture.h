#pragma once
// The start most window and module tests share: the real data service with a fresh
// company that the client talks to, and the message texts the code under test shows.
#include "dataservicefixture.h"
#include "globals.h"
#include "msgbox.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

// Starts the service and makes a new company the current one (gstrCompanyID).
inline bool StartCompany(DataServiceFixture& service)
{
    if (!service.start())
        return false;
    gstrCompanyID = service.createCompany();
    return !gstrCompanyID.isEmpty();
}

// A message table of empty texts but the numbered ones given.
inline void SetMessages(std::initializer_list<std::pair<int, const char*>> messages)
{
    gastrMessages = QStringList(400);
    for (const auto& [number, text] : messages)
        gastrMessages[number] = QString::fromUtf8(text);
}

// The answers a window did not need (the OK of a refusal that did not come), so that they
// do not answer the next window's boxes; and the boxes shown so far forgotten.
inline void DrainAnswers()
{
    while (msgbox::PendingAnswers() > 0)
        MsgBox(QString());
    msgbox::ClearShown();
}
