#pragma once
// A station's save killed after each of its requests in turn: round 0 saves whole (the
// state as saved), each round k after it kills the station after request k of the save,
// until a round whose save ran to its end before request k.
//
//     KilledSave rounds(proxy, station, gstrCompanyID);
//     while (rounds.next()) {
//         ... station.start(proxy.host(), ...), open, state before ...
//         const QString answer = rounds.save("save New");
//         if (rounds.whole()) QCOMPARE(answer, QString("saved"));
//         ... cut == before || cut == saved (set in round 0) ...
//     }
//     QVERIFY2(rounds.ranToEnd(), "the save never ran to its end");
//     QVERIFY(rounds.cutRounds() >= 2);
#include "faultproxy.h"
#include "stationprocess.h"

#include <QString>
#include <utility>

class KilledSave {
public:
    KilledSave(FaultProxy& proxy, StationProcess& station, QString company)
        : m_proxy(proxy), m_station(station), m_company(std::move(company))
    {
    }

    // Whether another round is due; false after the round that ran whole, or at 40 rounds.
    bool next()
    {
        if (m_round >= 0 && !m_cut)
            return false;
        ++m_round;
        m_cut = true;
        return m_round < kMostRounds;
    }
    int round() const { return m_round; }
    bool first() const { return m_round == 0; }
    // Sends the save, the station killed after request round() (round 0: whole), and
    // returns the station's answer.
    QString save(const QString& command)
    {
        if (m_round > 0)
            m_proxy.failAt(m_round, FaultProxy::Point::AfterReply, m_station.processId(), m_company);
        m_station.send(command);
        const QString answer = m_station.answer();
        m_cut = m_round == 0 || m_proxy.failed();
        m_proxy.disarm();
        return answer;
    }
    // This round's save ran whole: round 0, or the last one.
    bool whole() const { return m_round == 0 || !m_cut; }
    bool ranToEnd() const { return m_round < kMostRounds; }
    // The rounds the kill cut off (all but round 0 and the last).
    int cutRounds() const { return m_round - 1; }

private:
    static constexpr int kMostRounds = 40;
    FaultProxy& m_proxy;
    StationProcess& m_station;
    QString m_company;
    int m_round = -1;
    bool m_cut = true;
};
