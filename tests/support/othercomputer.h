#pragma once
// Another computer on the office's network: a network namespace of its own, joined to this
// one by a veth pair with addresses of its own (a /30 of 198.18.0.0/15, the range kept for
// testing networks), so a program run in it reaches this computer's services from an
// address that is not loopback, as a second station does. Names and addresses are unique per
// process and per object, so tests in parallel do not meet; the destructor removes the
// namespace and both ends of the pair. Making it needs root (`ip netns`); where it cannot be
// made the test says why and skips.
//
//     OTHER_COMPUTER_OR_SKIP(other);
//     service.listen(other.officeAddress());          // this computer, as the other sees it
//     QProcess station;
//     other.start(station, program, arguments);       // runs inside the namespace
//     QVERIFY(station.waitForFinished(30000));
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>

class OtherComputer {
public:
    OtherComputer();
    ~OtherComputer();
    OtherComputer(const OtherComputer&) = delete;
    OtherComputer& operator=(const OtherComputer&) = delete;

    // False when it could not be made; why() says why (not root, `ip netns` failed).
    bool isMade() const { return m_made; }
    QString why() const { return m_why; }

    // The namespace's name, for `ip netns exec`.
    QString name() const { return m_name; }
    // This computer's end of the pair: where the other computer reaches its services.
    QHostAddress officeAddress() const { return m_officeAddress; }
    // The other computer's own address, as this computer's services see it.
    QHostAddress ownAddress() const { return m_ownAddress; }

    // The program line that runs program with arguments inside the namespace.
    QStringList command(const QString& program, const QStringList& arguments) const;
    // Starts program inside the namespace on process (its environment and channels as set).
    void start(QProcess& process, const QString& program, const QStringList& arguments) const;
    // Runs program inside the namespace to its end: its exit code, -1 when it did not run or
    // end within the time.
    int run(const QString& program, const QStringList& arguments, int msecs = 60000) const;

private:
    bool ip(const QStringList& arguments, QString* error = nullptr) const;

    bool m_made = false;
    QString m_why;
    QString m_ipProgram;
    QString m_name;
    QString m_officeLink;
    QHostAddress m_officeAddress;
    QHostAddress m_ownAddress;
};

// Makes an OtherComputer named var, or skips the test saying why it could not be made.
#define OTHER_COMPUTER_OR_SKIP(var)                                                          \
    OtherComputer var;                                                                       \
    if (!var.isMade())                                                                       \
        QSKIP(qPrintable(QStringLiteral("no other computer: ") + var.why()))
