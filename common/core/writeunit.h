#pragma once
// One action's writes as one unit: the data service runs every statement of it in one
// transaction, all or nothing. A guard is a statement that must touch exactly the rows it
// names (a write: the rows it changed; a SELECT: the rows it returned), else the whole unit
// is rolled back and the outcome names the guard. A unit carries an id chosen here, so a
// unit whose reply was lost is asked about, or sent again, without ever being applied twice.
//
//     WriteUnit unit;
//     unit.guard("UPDATE Trips SET AmtPaid = 20 WHERE ... AND AmtPaid = 0", 1, "trip 7 open");
//     unit.add("INSERT INTO ARReceipts ...");
//     switch (unit.commit()) { ... }
//
// A single statement is a unit of one (sendOne). The client's direct write requests
// (directwrite.h) are for this class, the tests and Mendrel only.
//
// A statement may use the value of an earlier one: {{k}} (k counted from 1) is replaced, in
// the service, by the first column of the first row that statement k returned (a SELECT, or
// a write with RETURNING), as a literal; not inside a text or date literal or a bracketed
// name, so typed text is never read as a mark. A unit holds at most kMostUnitStatements.
#include <QString>
#include <QStringList>
#include <QVector>

struct SeenRow;

inline constexpr int kMostUnitStatements = 256;

class WriteUnit {
public:
    enum class Outcome {
        Done, // applied, on disk (or it had been, by an earlier send of the same id)
        GuardFailed, // a guard touched other rows than it names: nothing applied
        Refused, // the service could not run a statement (error() says why): nothing applied
        NoAnswer, // no reply even after asking again by the id: applied or not, unknown
        NotApplied, // from ask(): the service holds no unit of this id; from commitOrAsk()
                    // also when no send of it left the station (the connection refused)
    };

    // Begins a unit on databaseId (gstrCompanyID when empty) with a fresh id.
    explicit WriteUnit(const QString& databaseId = {});
    // A unit sent before under id (by this run or an earlier one of this station), whose
    // answer was lost, kept to be asked about: ask() says whether the service holds it.
    // Nothing is added to it or committed. An id not of the unit's form keeps a fresh one.
    static WriteUnit Sent(const QString& id, const QString& databaseId = {});

    // A statement whose changed rows do not matter; its number in the unit (from 1).
    int add(const QString& sql);
    // A statement that must touch exactly rows rows; why names it for the caller's message.
    int guard(const QString& sql, int rows = 1, const QString& why = {});

    // The guards of a row as the clerk saw it (seenrow.h): still in the state shown, and
    // still at the count read with it; the number of the last guard.
    int guardSeen(const SeenRow& row);
    // The row seen, guarded so, then updated (assignments: "A = 1, B = 'x'") or deleted; the
    // write must touch the one row. Its number in the unit.
    int updateSeen(const SeenRow& row, const QString& assignments);
    int deleteSeen(const SeenRow& row);
    // Whether guard k is one that guardSeen added.
    bool isSeenGuard(int k) const;
    // Refused because a row seen changed since it was listed.
    bool seenRowChanged() const { return m_outcome == Outcome::GuardFailed && isSeenGuard(m_failedGuard); }

    // A single statement as a unit of one, sent by commit(): outcome(), rows(1) and value(1)
    // as any unit's. A write whose changed rows matter counts rows(1) or is a guard().
    static WriteUnit sendOne(const QString& sql, const QString& databaseId = {});

    // Sends the unit. With no answer it asks again by the id (the same request: the service
    // answers an id it holds from its record), and gives NoAnswer only when none came.
    Outcome commit();
    // After NoAnswer: whether the service holds the unit (Done), holds none (NotApplied), or
    // did not answer again.
    Outcome ask();
    // commit(), and with no answer ask() once more: so NoAnswer only when neither came back.
    Outcome commitOrAsk();
    // Makes the unit's request now (on any thread that owns the unit), so that commit()
    // sends it without making it; a statement added after is in it all the same.
    void prepareSend();

    Outcome outcome() const { return m_outcome; }
    QString id() const { return m_id; }
    QString databaseId() const { return m_databaseId; }
    int count() const { return m_statements.size(); }
    // After GuardFailed: the guard's number, its why, and the rows it touched.
    int failedGuard() const { return m_failedGuard; }
    QString failedGuardWhy() const;
    int failedGuardRows() const { return m_failedGuardRows; }
    // After Done: the rows statement k changed (or returned), and its first value.
    int rows(int k) const;
    QString value(int k) const;
    // The service's words on Refused, else why no answer came.
    QString error() const { return m_error; }
    // Whether a send of it left the station (it may have reached the service, whose answer
    // was then lost), as opposed to no connection at all.
    bool sent() const { return m_sent; }

    // A unit id as the service takes it: letters, digits, "-" and "_", 8 to 64 of them.
    static bool ValidId(const QString& id);

private:
    struct Statement {
        QString sql;
        int rows = -1; // -1: any
        QString why;
        bool seen = false; // a guard of a seen row
    };
    Outcome send(const QString& action);

    QString m_databaseId;
    QString m_id;
    QVector<Statement> m_statements;
    Outcome m_outcome = Outcome::NoAnswer;
    int m_failedGuard = 0;
    int m_failedGuardRows = -1;
    bool m_sent = false; // a send of the unit left the station at least once
    QVector<int> m_rows;
    QStringList m_values;
    QString m_error;
    QString m_unitPairs; // the request's statements, escaped (prepareSend)
    qsizetype m_unitPairsCount = -1;
};
