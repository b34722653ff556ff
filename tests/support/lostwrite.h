#pragma once
// An action whose k-th write (UNI, the first by default) of company the service never
// answers (a number taken is a write of its own, before the writes that use it): the service is
// killed there at point, the OK of up to three messages the action shows is queued, and the
// service is started again afterwards. Empty when all went so, else what did not.
//
//     const QString lost = RunWithFirstWriteLost(service, point, gstrCompanyID, [&] { ... });
//     QVERIFY2(lost.isEmpty(), qPrintable(lost));
#include "dataservicefixture.h"
#include "faultproxy.h"
#include "msgbox.h"
#include "vbruntime.h"

#include <QString>
#include <functional>

inline QString RunWithFirstWriteLost(DataServiceFixture& service, FaultProxy::Point point,
    const QString& company, const std::function<void()>& action, int k = 1)
{
    FaultProxy proxy(service);
    if (!proxy.start())
        return "the fault proxy did not start";
    proxy.failAt(k, point, service.processId(), company, "UNI");
    msgbox::ClearShown();
    for (int i = 0; i < 3; ++i)
        msgbox::QueueAnswer(vbOK);
    action();
    const bool failed = proxy.failed();
    proxy.disarm();
    if (!failed)
        return "the action made no write the service could be killed at";
    if (!service.restart())
        return "the service did not start again";
    return {};
}
