#include "installation.h"
#include "stationidentity.h"
#include "testenv.h"

// A station is a computer and a program folder: the id holds while both are the same.
class TestStationIdentity : public QObject {
    Q_OBJECT

    static void onComputer(const QByteArray& machineId)
    {
        const QString file = testenv::Dir() + "/machine-id-" + machineId;
        QVERIFY(testenv::WriteFile(file, machineId + "\n"));
        qputenv("TAVELLE_MACHINE_ID_FILE", file.toUtf8());
    }

private Q_SLOTS:
    void cleanup() { qunsetenv("TAVELLE_MACHINE_ID_FILE"); }

    // The folder copied to another computer (another machine id) is a new station with an
    // id of its own, kept there; the first computer's folder keeps its id.
    void copiedFolderIsANewStation()
    {
        onComputer("0123456789abcdef0123456789abcdef");
        const QString first = StationId();
        QVERIFY(IsStationId(first));
        QCOMPARE(StationId(), first);
        const QString firstBinding = installation::Value("Station", "Bound").toString();
        QCOMPARE(firstBinding, StationBinding());

        onComputer("fedcba9876543210fedcba9876543210");
        QVERIFY(StationBinding() != firstBinding);
        const QString copy = StationId();
        QVERIFY(IsStationId(copy));
        QVERIFY(copy != first);
        QCOMPARE(StationId(), copy);

        // The original folder, as it stands on the first computer.
        installation::SetValue("Station", "Id", first);
        installation::SetValue("Station", "Bound", firstBinding);
        onComputer("0123456789abcdef0123456789abcdef");
        QCOMPARE(StationId(), first);
    }

    // An id kept before ids were bound may have been copied with its folder: a new one.
    void unboundIdIsMadeAnew()
    {
        const QString before = StationId();
        installation::SetValue("Station", "Bound", "");
        const QString made = StationId();
        QVERIFY(made != before);
        QCOMPARE(installation::Value("Station", "Bound").toString(), StationBinding());
    }
};

TAVELLE_TEST_MAIN(TestStationIdentity)
#include "tst_stationidentity.moc"
