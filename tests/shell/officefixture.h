#pragma once
// The office as the windows of the main program and of Inboxer find it after a login: a
// company on the test's data service named in the registry, the English messages, the
// local files, every window registered and the options window loaded.
#include "companystatements.h"
#include "globals.h"
#include "inboxerwindows.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modLocalDatabase.h"
#include "modMessages.h"
#include "modRegistry.h"
#include "windowregistry.h"

#include <QTest>

inline void StartOffice(DataServiceFixture& service)
{
    QVERIFY(StartCompany(service));
    SetRegistryValue(ProgramKeyPath(), "txtLocationDB", gstrCompanyID);
    Run("INSERT INTO UserDefinedCodes VALUES ('RG', 'txtCompanyHashID', '" + gstrCompanyID + "', '')");
    gstrLanguage = "English";
    gstrUserID = "DISPATCH1";
    LoadMessages();
    QVERIFY(OpenLocalDatabases());
    SetProgramEnd([] {});
    RegisterShellWindows();
    RegisterInboxerWindows();
    QVERIFY(LoadWindow("frmOptions"));
}
