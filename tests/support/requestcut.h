#pragma once
// Kills the data service (SIGKILL) once it has answered `answered` more requests of a
// company, of every statement kind, from inside the client's next wait: an action cut off
// after each of its requests in turn. The kill comes in the wait after that answer, so a
// quick next request may be answered first; tests check outcomes, not the exact cut.
//
//     RequestCut cut(service, gstrCompanyID, k);
//     window.cmdSave->click();
//     ... if (cut.killed()) QVERIFY(service.start(service.dataDir()));
#include "dataservicefixture.h"

#include <QTimer>

inline int CompanyRequestCount(const DataServiceFixture& service, const QString& id)
{
    int n = 0;
    for (const char* action : { "SEL", "SIN", "EXE", "OPT", "UNI", "UNQ" })
        n += service.loggedRequests(id, action);
    return n;
}

class RequestCut {
public:
    RequestCut(DataServiceFixture& service, const QString& id, int answered)
    {
        const int at = CompanyRequestCount(service, id) + answered;
        QObject::connect(&m_poll, &QTimer::timeout, [this, &service, id, at] {
            if (!m_killed && service.isRunning() && CompanyRequestCount(service, id) >= at) {
                m_killed = true;
                service.kill();
            }
        });
        m_poll.start(1);
    }
    bool killed() const { return m_killed; }

private:
    QTimer m_poll;
    bool m_killed = false;
};
