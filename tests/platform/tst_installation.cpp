// The installation settings as kept by this program while another one (the setup, a second
// program of the same folder, another station on a share) changes the file: a change is
// read at the next call however little of the file's size and times it moved, the
// program's own write at once, and a changed DataServicePin decides the very next request.
#include "dataservicefixture.h"
#include "httpclient.h"
#include "installation.h"
#include "testenv.h"

#include <QDateTime>
#include <QFile>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace installationtest {

enum class Change { InPlace, Replaced };

struct stat StatOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The file's modification time set to this one, to the nanosecond.
bool SetModified(const QString& path, const timespec& modified)
{
    const timespec times[2] = { modified, modified };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Another program's write of text of the same length: over the bytes in place, or a new file
// renamed over the old one; then the modification time put back as it was.
bool WriteAsAnotherProgram(const QString& path, const QByteArray& text, Change change)
{
    const timespec modified = StatOf(path).st_mtim;
    if (change == Change::InPlace) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || file.write(text) != text.size())
            return false;
        file.close();
    } else {
        const QString next = path + QStringLiteral(".next");
        if (!testenv::WriteFile(next, text)
            || ::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData())
                != 0)
            return false;
    }
    return SetModified(path, modified);
}

// Whether the file's last change is long enough past for a kept copy to be trusted (the
// times' tick: a tenth of a second where the file system keeps nanoseconds).
bool ChangeIsPast(const QString& path)
{
    const struct stat st = StatOf(path);
    const bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
    return QDateTime::currentMSecsSinceEpoch() - changed > (wholeSeconds ? 2500 : 300);
}

class TestInstallation : public QObject {
    Q_OBJECT

    // A settings file of the test's own, its modification time an hour back at a nanosecond
    // that is not a millisecond's, read once and kept.
    QString keptFile(const QByteArray& text)
    {
        static int made = 0;
        const QString path = testenv::Dir() + QStringLiteral("/settings-%1.ini").arg(++made);
        if (!testenv::WriteFile(path, text))
            return {};
        timespec modified {};
        modified.tv_sec = QDateTime::currentSecsSinceEpoch() - 3600;
        modified.tv_nsec = 123456789;
        if (!SetModified(path, modified))
            return {};
        installation::UseFile(path);
        // Read until the copy is kept: the file's change is then past the times' tick.
        if (!QTest::qWaitFor([&] { return ChangeIsPast(path); }, 10000))
            return {};
        installation::Setting(QStringLiteral("ServiceHost"));
        return path;
    }

private Q_SLOTS:
    void cleanup() { installation::UseFile({}); }

    void anotherProgramsChangeIsReadAtTheNextCall_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("in place, the same size and time") << int(Change::InPlace);
        QTest::newRow("replaced, the same size and time") << int(Change::Replaced);
    }
    void anotherProgramsChangeIsReadAtTheNextCall()
    {
        QFETCH(int, change);
        const QString path = keptFile("[Installation]\nServiceHost=host-aaaa\n");
        QVERIFY(!path.isEmpty());
        QCOMPARE(installation::Setting(QStringLiteral("ServiceHost")), QStringLiteral("host-aaaa"));
        const struct stat before = StatOf(path);
        QVERIFY(WriteAsAnotherProgram(
            path, "[Installation]\nServiceHost=host-bbbb\n", Change(change)));
        const struct stat after = StatOf(path);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(installation::Setting(QStringLiteral("ServiceHost")), QStringLiteral("host-bbbb"));
    }

    void theProgramsOwnWriteIsReadAtOnce()
    {
        QVERIFY(!keptFile("[Installation]\nServiceHost=host-aaaa\n").isEmpty());
        for (const QString& host : { QStringLiteral("host-cccc"), QStringLiteral("host-dddd") }) {
            installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"), host);
            QCOMPARE(installation::Setting(QStringLiteral("ServiceHost")), host);
        }
        installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"), {});
        QCOMPARE(installation::Setting(QStringLiteral("ServiceHost")), QString());
    }

    // Readers on threads (the documents' pool, a batch's requests) while the window's
    // thread writes: each reads one of the values written, whole.
    void readersOnThreadsReadWholeValues()
    {
        QVERIFY(!keptFile("[Installation]\nServiceHost=host-0\n").isEmpty());
        std::atomic<bool> writing { true };
        std::atomic<int> wrong { 0 }, reads { 0 };
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back([&] {
                while (writing || reads < 400) {
                    const QString host = installation::Setting(QStringLiteral("ServiceHost"));
                    if (host != u"host-0" && host != u"host-1")
                        ++wrong;
                    ++reads;
                }
            });
        for (int n = 0; n < 100; ++n)
            installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceHost"),
                QStringLiteral("host-%1").arg(n % 2));
        writing = false;
        for (std::thread& reader : readers)
            reader.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(installation::Setting(QStringLiteral("ServiceHost")), QStringLiteral("host-1"));
    }

    // The pin is a security setting: the request after another program changed it is made
    // under the new one, and the service of the old pin is refused.
    void aChangedPinDecidesTheNextRequest()
    {
        installation::SetValue(QStringLiteral("Installation"), QStringLiteral("ServiceScheme"),
            QStringLiteral("https"));
        DataServiceFixture service;
        QVERIFY(service.start());
        const QString pin = service.pin();
        QVERIFY(pin.startsWith(u"sha256//"));
        installation::SetValue(QStringLiteral("Installation"), QStringLiteral("DataServicePin"), pin);
        const QString address = installation::ServiceBase() + QStringLiteral("/");
        const httpclient::Response pinned = httpclient::Get(address);
        QVERIFY2(pinned.status > 0, qPrintable(pinned.error));

        const QString path = installation::File();
        QVERIFY(QTest::qWaitFor([&] { return ChangeIsPast(path); }, 10000));
        QVERIFY(httpclient::Get(address).status > 0); // the copy kept now
        QByteArray text = testenv::ReadFile(path);
        QString other = pin;
        other[10] = other[10] == u'A' ? u'B' : u'A';
        QVERIFY(text.contains(pin.toLatin1()));
        text.replace(pin.toLatin1(), other.toLatin1());
        QVERIFY(WriteAsAnotherProgram(path, text, Change::InPlace));
        const httpclient::Response refused = httpclient::Get(address);
        QCOMPARE(refused.status, 0);
        QVERIFY(refused.refusedHere);
        QVERIFY2(refused.error.contains(u"DataServicePin"), qPrintable(refused.error));

        installation::SetValue(QStringLiteral("Installation"), QStringLiteral("DataServicePin"), pin);
        QVERIFY(httpclient::Get(address).status > 0);
    }
};

} // namespace installationtest

TAVELLE_TEST_MAIN(installationtest::TestInstallation)
#include "tst_installation.moc"
