#include "othercomputer.h"
#include "testenv.h"

#include <QTcpServer>
#include <QTcpSocket>

// The other computer the tests make: a program run in it reaches this computer's port from
// its own address, and two made at once do not share a name or an address.
class TestOtherComputer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reachesThisComputerFromItsOwnAddress()
    {
        OTHER_COMPUTER_OR_SKIP(other);
        QTcpServer server;
        QVERIFY(server.listen(other.officeAddress()));
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(client, "bash",
            { "-c", QString("exec 3<>/dev/tcp/%1/%2 && echo hello >&3 && read -t 20 line <&3")
                        .arg(other.officeAddress().toString())
                        .arg(server.serverPort()) });
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 20000);
        QTcpSocket* peer = server.nextPendingConnection();
        QCOMPARE(peer->peerAddress(), other.ownAddress());
        QVERIFY(!peer->peerAddress().isLoopback());
        peer->write("bye\n");
        peer->flush();
        QVERIFY(client.waitForFinished(20000));
        QCOMPARE(client.exitCode(), 0);
    }

    void twoAtOnceAreApart()
    {
        OTHER_COMPUTER_OR_SKIP(first);
        OTHER_COMPUTER_OR_SKIP(second);
        QVERIFY(first.name() != second.name());
        QVERIFY(first.ownAddress() != second.ownAddress());
        QVERIFY(first.officeAddress() != second.officeAddress());
        const QString name = first.name();
        {
            OTHER_COMPUTER_OR_SKIP(third);
            QCOMPARE(third.run("true", {}), 0);
        }
        // The loopback of the other computer is its own: nothing of this one listens there.
        QTcpServer here;
        QVERIFY(here.listen(QHostAddress::LocalHost));
        QVERIFY(first.run("bash",
                    { "-c", QString("exec 3<>/dev/tcp/127.0.0.1/%1").arg(here.serverPort()) })
            != 0);
        QVERIFY(!name.isEmpty());
    }
};

TAVELLE_TEST_MAIN(TestOtherComputer)
#include "tst_othercomputer.moc"
