/*
 * Runs FtpSession against the server of FtpServerFixture and checks both its return values and the
 * bytes on disk. The tests put remote files directly under ftp.path(), connect as reader or
 * writer, and compare what arrived. One server and one local folder serve the whole class, so
 * files of one test are still there in the next.
 */
#include "ftpserverfixture.h"
#include "ftpsession.h"
#include "testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bytes that a text-mode transfer would change.
const QByteArray kBinary("MZ\r\n\0\x1a\xff line\n end", 18);

} // namespace

class TestFtpSession : public QObject {
    Q_OBJECT
    FtpServerFixture ftp;
    QTemporaryDir local;

private Q_SLOTS:
    // Qt Test skips the test functions when this fails, so none of them runs without a server.
    void initTestCase() { QVERIFY(ftp.start()); }

    void download()
    {
        QVERIFY(testenv::WriteFile(ftp.path("Kp/Downloads/setup.exe"), kBinary));
        const QString target = local.filePath("TQUpg0.exe");
        // These 43 bytes are there before the 18 of kBinary arrive. A download written over them
        // without cutting the file would leave 25 old bytes at the end and fail the comparison.
        QVERIFY(testenv::WriteFile(target, "an older installer, longer than the new one"));
        FtpSession session;
        QVERIFY(session.Connect(ftp.reader()));
        QVERIFY(session.GetFile("Kp/Downloads/setup.exe", target));
        QCOMPARE(testenv::ReadFile(target), kBinary);
    }

    void brokenDownloadKeepsTheTarget_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::newRow("broken off halfway") << "Kp/Downloads/big.cut";
        QTest::newRow("missing") << "Kp/Downloads/missing.exe";
        // FTP commands end at CR LF, so this path sent unchanged would reach the server as two
        // commands.
        QTest::newRow("line break in the path") << "Kp/Downloads/big.cut\r\nDELE x";
    }
    void brokenDownloadKeepsTheTarget()
    {
        QFETCH(QString, remote);
        QVERIFY(testenv::WriteFile(ftp.path("Kp/Downloads/big.cut"), QByteArray(256 * 1024, 'x')));
        // A new folder for each row, so that the listing below can demand exactly one file.
        QTemporaryDir folder;
        const QString target = folder.filePath("Inboxer.db");
        QVERIFY(testenv::WriteFile(target, "the customer's mapping file"));
        FtpSession session;
        QVERIFY(session.Connect(ftp.reader()));
        QVERIFY(!session.GetFile(remote, target));
        QCOMPARE(testenv::ReadFile(target), QByteArray("the customer's mapping file"));
        // Hidden files are listed too, so a partial download left under a dot name would also
        // show.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList { "Inboxer.db" });
        // The session goes on after a failed transfer.
        QVERIFY(testenv::WriteFile(ftp.path("Kp/Downloads/setup.exe"), kBinary));
        QVERIFY(session.GetFile("Kp/Downloads/setup.exe", target));
        QCOMPARE(testenv::ReadFile(target), kBinary);
    }

    void uploadIntoNewFolders()
    {
        // An unescaped '#' starts the fragment of a URL, which would cut this name to "Invoice ".
        const QString document = local.filePath("Invoice #12.pdf");
        QVERIFY(testenv::WriteFile(document, kBinary));
        FtpSession session;
        QVERIFY(session.Connect(ftp.writer()));
        // Succeeds only while the folder is new: a test that made Invoices earlier in the run
        // would make this call fail, like the repeated one below.
        QVERIFY(session.MakeDirectory("Invoices"));
        QVERIFY(session.MakeDirectory("Invoices/ACME01"));
        QVERIFY(!session.MakeDirectory("Invoices/ACME01")); // exists already
        QVERIFY(session.PutFile(document, "Invoices/ACME01/Invoice #12.pdf"));
        QCOMPARE(testenv::ReadFile(ftp.path("Invoices/ACME01/Invoice #12.pdf")), kBinary);
        // A second upload replaces the copy.
        QVERIFY(testenv::WriteFile(document, "second version"));
        // The new text has 14 bytes, the old copy 18, so a remainder of the old one would show.
        QVERIFY(session.PutFile(document, "Invoices/ACME01/Invoice #12.pdf"));
        QCOMPARE(testenv::ReadFile(ftp.path("Invoices/ACME01/Invoice #12.pdf")),
            QByteArray("second version"));
        // A missing local file must not leave an empty one on the server either.
        QVERIFY(!session.PutFile(local.filePath("missing.pdf"), "Invoices/missing.pdf"));
        QVERIFY(!QFile::exists(ftp.path("Invoices/missing.pdf")));
    }

    void delete_()
    {
        QVERIFY(testenv::WriteFile(ftp.path("Invoices/ACME01/Invoice #13.pdf"), "copy"));
        QVERIFY(testenv::WriteFile(ftp.path("Invoices/ACME01/keep.pdf"), "keep"));
        FtpSession session;
        QVERIFY(session.Connect(ftp.writer()));
        // Both halves name keep.pdf, so its survival, checked at the end, shows that neither was
        // carried out.
        QVERIFY(!session.DeleteFile("Invoices/ACME01/keep.pdf\r\nDELE Invoices/ACME01/keep.pdf"));
        QVERIFY(session.DeleteFile("Invoices/ACME01/Invoice #13.pdf"));
        QVERIFY(!QFile::exists(ftp.path("Invoices/ACME01/Invoice #13.pdf")));
        QVERIFY(!session.DeleteFile("Invoices/ACME01/Invoice #13.pdf")); // gone already
        QVERIFY(QFile::exists(ftp.path("Invoices/ACME01/keep.pdf")));
    }

    void readOnlyAccountChangesNothing()
    {
        QVERIFY(testenv::WriteFile(ftp.path("Kp/Downloads/setup.exe"), kBinary));
        const QString document = local.filePath("upload.pdf");
        QVERIFY(testenv::WriteFile(document, "upload"));
        FtpSession session;
        QVERIFY(session.Connect(ftp.reader()));
        QVERIFY(!session.PutFile(document, "Kp/Downloads/upload.pdf"));
        QVERIFY(!QFile::exists(ftp.path("Kp/Downloads/upload.pdf")));
        QVERIFY(!session.DeleteFile("Kp/Downloads/setup.exe"));
        QVERIFY(QFile::exists(ftp.path("Kp/Downloads/setup.exe")));
        QVERIFY(!session.MakeDirectory("Kp/New"));
    }

    void refusedLogin()
    {
        FtpAccount wrong = ftp.reader();
        wrong.password = "wrong";
        FtpSession session;
        QVERIFY(!session.Connect(wrong));
        QVERIFY(!session.isConnected());
        // Without a login the call has to return false, not wait or crash.
        QVERIFY(!session.GetFile("Kp/Downloads/setup.exe", local.filePath("x")));
        QVERIFY(!session.Connect(FtpAccount {}));
    }
};

TAVELLE_TEST_MAIN(TestFtpSession)
#include "tst_ftpsession.moc"
