#pragma once
// Statements on the test company, and the operator's command for what the service's own
// requests refuse (a trigger that makes it refuse a write).
#include "companyfixture.h"
#include "directwrite.h"
#include "modTQOnline.h"
#include "programfolder.h"

#include <QProcess>
#include <QTest>

inline void Run(const QString& sql)
{
    QVERIFY2(ExecuteOnlineSQL(gstrCompanyID, sql).startsWith("OK||"), qPrintable(sql));
}

inline QString Value(const QString& sql)
{
    QueryResult result;
    GetOnlineRecords(gstrCompanyID, sql, result);
    return result(1, 1);
}

// One SQLite statement on a company's file, beside the running service; any thread.
inline bool OperatorStatement(
    const DataServiceFixture& service, const QString& databaseId, const QString& sql)
{
    QProcess admin;
    admin.start(programfolder::Executable("dataservice"),
        { "--data", service.dataDir(), "--exec", databaseId, sql });
    if (!admin.waitForFinished(60000) || admin.exitCode() != 0) {
        qWarning("operator statement failed: %s", admin.readAllStandardError().constData());
        return false;
    }
    return true;
}

inline void RunAsOperator(const DataServiceFixture& service, const QString& sql)
{
    QVERIFY(OperatorStatement(service, gstrCompanyID, sql));
}

// While it lives, the service refuses every statement of the kind on the table.
class RefusedWrites {
public:
    RefusedWrites(const DataServiceFixture& service, const QString& kind, const QString& table,
        const QString& reason)
        : m_service(service)
    {
        RunAsOperator(m_service,
            QString("CREATE TRIGGER refused_write BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); "
                    "END")
                .arg(kind, table, reason));
    }
    ~RefusedWrites() { RunAsOperator(m_service, "DROP TRIGGER refused_write"); }

private:
    const DataServiceFixture& m_service;
};
