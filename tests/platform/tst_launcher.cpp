/*
 * Checks how programs and documents are started, mostly without starting any. While a
 * launcher::Recording exists, Start, StartWatched and OpenDocument add an entry to its list, which
 * the tests then read. Without one, real programs run, and their effects are awaited by polling.
 */
#include "launcher.h"
#include "testenv.h"

class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsProgramAndArguments()
    {
        launcher::Recording recording;
        // An argument with blanks and shell characters stays one argument.
        QVERIFY(launcher::Start("/opt/tavelle/inboxer", { "S", "a b; rm -rf ~" }, "/tmp"));
        QVERIFY(launcher::OpenDocument("https://example.com/page?x=1"));
        const auto launches = recording.launches();
        QCOMPARE(launches.size(), 2);
        QCOMPARE(launches[0].program, "/opt/tavelle/inboxer");
        QCOMPARE(launches[0].arguments, QStringList({ "S", "a b; rm -rf ~" }));
        QCOMPARE(launches[0].workingDirectory, "/tmp");
        // An empty program tells a document's entry from a program's.
        QVERIFY(launches[1].program.isEmpty());
        QCOMPARE(launches[1].document, QUrl("https://example.com/page?x=1"));
    }

    void documentPaths_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QUrl>("opened");
        const QString file = testenv::Dir() + "/Invoice 12.pdf";
        // Opening for writing creates the file, which has to exist for the row that expects a file
        // URL.
        QFile(file).open(QIODevice::WriteOnly);
        QTest::newRow("existing file") << file << QUrl::fromLocalFile(file);
        QTest::newRow("address without scheme")
            << "www.example.com" << QUrl("http://www.example.com");
    }
    void documentPaths()
    {
        QFETCH(QString, given);
        QFETCH(QUrl, opened);
        launcher::Recording recording;
        QVERIFY(launcher::OpenDocument(given));
        QCOMPARE(recording.launches().first().document, opened);
    }

    void failureIsReported()
    {
        launcher::Recording recording(false);
        QVERIFY(!launcher::Start("inboxer"));
        QVERIFY(!launcher::OpenDocument(""));
        // Both calls failed, yet one entry is there: a failed start can still be recorded.
        QCOMPARE(recording.launches().size(), 1);
    }

    void startsARealProgram()
    {
        const QString marker = testenv::Dir() + "/started";
        QVERIFY(launcher::Start("touch", { marker }));
        // Start can return before touch has made the file, hence the polling.
        QTRY_VERIFY(QFile::exists(marker));
        QVERIFY(!launcher::Start(testenv::Dir() + "/no-such-program"));
    }

    // A run reports its program's exit status once it has ended, without anybody waiting.
    void runReportsTheEnd()
    {
        // A value that no run below reports, so an unchanged status means that the callback has
        // not been called.
        int status = -2;
        QVERIFY(launcher::StartWatched("sh", { "-c", "exit 3" }, {}, [&status](int s) { status = s; }));
        QCOMPARE(status, -2);
        QTRY_COMPARE(status, 3);
        status = -2;
        // The shell kills itself by its own process number. A program ended by a signal has no
        // exit status, and -1 is reported instead.
        QVERIFY(launcher::StartWatched("sh", { "-c", "kill -9 $$" }, {}, [&status](int s) { status = s; }));
        QTRY_COMPARE(status, -1);
        QVERIFY(!launcher::StartWatched(testenv::Dir() + "/no-such-program", {}, {}, [](int) { QFAIL("called"); }));
        // Created only now, because the runs above need real processes. A recorded run reports 0
        // as its end.
        launcher::Recording recording;
        status = -2;
        QVERIFY(launcher::StartWatched("inboxer", {}, "/", [&status](int s) { status = s; }));
        QCOMPARE(recording.launches().size(), 1);
        QTRY_COMPARE(status, 0);
    }
};

TAVELLE_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
