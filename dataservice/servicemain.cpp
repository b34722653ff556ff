// dataservice --data DIR [--listen HOST:PORT] [--settings FILE] [--new-id-key]
// dataservice --data DIR [--settings FILE] --exec ID "SQL"   (operators: one statement)
#include "companyschema.h"
#include "companystore.h"
#include "installation.h"
#include "jetsql.h"
#include "serviceclock.h"
#include "servicecertificate.h"
#include "serviceconfig.h"
#include "servicehttp.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
        "usage: dataservice --data DIR [--listen 127.0.0.1:PORT] [--settings FILE] "
        "[--new-id-key]\n"
        "       dataservice --data DIR [--settings FILE] --exec ID \"SQL\"\n");
    return 2;
}

// Runs the operator's statement as SQLite SQL, with the service's collation and
// functions but without the request guards (operators may need PRAGMA), and prints
// the rows tab-separated.
int ExecCommand(
    const ServiceConfig& config, CompanyStore& store, const std::string& id, const std::string& sql)
{
    if (!store.exists(id)) {
        std::fprintf(stderr, "dataservice: no company database %s\n", id.c_str());
        return 1;
    }
    std::string error;
    auto conn = OpenServiceConnection(store.pathOf(id), config.busyTimeoutMs, false, &error);
    if (!conn || (id != kTranslationId && !UpgradeCompanySchema(conn->db, &error))) {
        std::fprintf(stderr, "dataservice: %s\n", error.c_str());
        return 1;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn->db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        std::fprintf(stderr, "dataservice: %s\n",
            stmt ? sqlite3_errmsg(conn->db) : sqlite3_errmsg(conn->db));
        sqlite3_finalize(stmt);
        return 1;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            std::printf("%s%s", i ? "\t" : "", text ? reinterpret_cast<const char*>(text) : "");
        }
        std::printf("\n");
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        std::fprintf(stderr, "dataservice: %s\n", sqlite3_errmsg(conn->db));
    else
        std::printf("OK %lld\n", static_cast<long long>(sqlite3_changes64(conn->db)));
    sqlite3_finalize(stmt);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Replies of many rows are large, short-lived strings: left to glibc's defaults, each
    // one is mapped or grown afresh and its pages faulted in again, which costs more than
    // formatting the rows. Keep freed memory for the next reply instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    ConfigureSqliteForService();
    QCoreApplication app(argc, argv);
    std::string data;
    std::string listen;
    std::string settings;
    std::string execId;
    std::string execSql;
    bool exec = false;
    bool newIdKey = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue)
            data = argv[++i];
        else if (arg == "--listen" && hasValue)
            listen = argv[++i];
        else if (arg == "--settings" && hasValue)
            settings = argv[++i];
        else if (arg == "--new-id-key")
            newIdKey = true;
        else if (arg == "--exec" && i + 2 < argc) {
            exec = true;
            execId = argv[++i];
            execSql = argv[++i];
        } else
            return Usage();
    }
    if (data.empty())
        return Usage();
    if (!settings.empty())
        installation::UseFile(QString::fromLocal8Bit(settings.c_str()));

    ServiceConfig config = LoadServiceConfig();
    LoadServiceClock();
    config.dataDir = data;
    config.newIdKey = newIdKey;
    if (!listen.empty() && !ParseListen(listen, config)) {
        std::fprintf(stderr, "dataservice: --listen wants HOST:PORT, not %s\n", listen.c_str());
        return 2;
    }
    // The signature is the one check of every request: the shipped parts, which every
    // installation holds, would let anyone with an Instance ID read and write its company.
    if (const QString problem = installation::SigningPartsProblem(); !problem.isEmpty() && !exec) {
        std::fprintf(stderr, "dataservice: %s; it does not start\n", qPrintable(problem));
        return 1;
    }
    // The answer links are signed under each company's own key; ResponseLinkKey is only the
    // key of links signed before, which is never the shipped one.
    if (config.responseLinkKeyShipped)
        std::fprintf(stderr,
            "dataservice: ResponseLinkKey in %s is the shipped value, which anyone holding the "
            "program's files knows: links signed with it are not honoured (links the service "
            "signs under each company's key are)\n",
            qPrintable(installation::File()));

    std::string error;
    if (!exec && !LockDataFolder(data, error)) {
        std::fprintf(stderr, "dataservice: %s\n", error.c_str());
        return 1;
    }
    CompanyStore store(config);
    std::string notice;
    if (!store.prepare(&error, &notice)) {
        std::fprintf(stderr, "dataservice: %s\n", error.c_str());
        return 1;
    }
    if (!notice.empty())
        std::fprintf(stderr, "dataservice: %s\n", notice.c_str());
    if (exec)
        return ExecCommand(config, store, execId, execSql);
    // Its own certificate, made at its first start, is the one its stations pin; an
    // operator's TlsCertificate is served in its place.
    ServiceCertificate certificate;
    QString certificateError;
    if (!LoadOrMakeCertificate(QString::fromLocal8Bit(data.c_str()), QStringLiteral("dataservice"),
            QStringLiteral("tavelle data service"), certificate, certificateError)) {
        std::fprintf(stderr, "dataservice: %s\n", qPrintable(certificateError));
        return 1;
    }
    if (config.tlsCertificate.empty()) {
        config.tlsCertificate = certificate.certificateFile.toStdString();
        config.tlsKey = certificate.keyFile.toStdString();
        config.certificatePin = PublicKeyPin(certificate.certificate).toStdString();
    } else {
        const QList<QSslCertificate> served
            = QSslCertificate::fromPath(QString::fromStdString(config.tlsCertificate));
        if (!served.isEmpty())
            config.certificatePin = PublicKeyPin(served.first()).toStdString();
    }
    std::fprintf(stderr, "dataservice: %d statement slots and %d threads of each kind (%s)\n",
        config.threadCount(), config.threadCount(),
        config.threads > 0 ? "Threads in [DataService]" : "the processors this process may use");
    return RunHttpService(config, store);
}
