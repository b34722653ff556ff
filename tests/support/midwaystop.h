#pragma once
// Stops the data service in the middle of a caller's requests: once the service has logged
// `answered` more requests of the action for the company, the client's next wait stops it,
// so what the caller asks after that gets no answer.
//
//     MidwayStop stop(service, gstrCompanyID, "SEL", 1); // the first is answered
//     window.cmdFetch_Click();
//     QVERIFY(stop.stopped());
#include "dataservicefixture.h"

#include <QTimer>

class MidwayStop {
public:
    // killed: SIGKILL instead of a stop that lets the running statements end, for a
    // statement caught while it runs.
    MidwayStop(DataServiceFixture& service, const QString& id, const char* action, int answered,
        bool killed = false)
    {
        const int stopAt = service.loggedRequests(id, action) + answered;
        // The timer runs inside the client's waits, which let timers through.
        QObject::connect(&m_poll, &QTimer::timeout, [this, &service, id, action, stopAt, killed] {
            if (!m_stopped && service.loggedRequests(id, action) >= stopAt) {
                m_stopped = true;
                if (killed)
                    service.kill();
                else
                    service.stop();
            }
        });
        m_poll.start(1);
    }
    bool stopped() const { return m_stopped; }

private:
    QTimer m_poll;
    bool m_stopped = false;
};
