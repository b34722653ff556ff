#include "msgbox.h"
#include "programapplication.h"
#include "testenv.h"
#include "vberror.h"

#include <QPushButton>
#include <QTimer>

// An error that escapes a handler reaches the application's catcher, not the end of the
// program.
class TestEscapedErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { msgbox::ClearShown(); }

    // The program's own failure of the data service is told in its words alone; a runtime
    // error keeps its number.
    void displayTextOfAServiceFailureHasNoNumber()
    {
        const QString said("The data service at http://127.0.0.1:1 cannot be reached.");
        QCOMPARE(VbError(VbError::ServiceUnavailable, said).displayText(), said);
        QCOMPARE(VbError(VbError::Overflow, "Overflow").displayText(), QString("Overflow: 6"));
    }

    void errorOfAButtonIsShownAndTheProgramGoesOn()
    {
        QPushButton button("Next number");
        int clicks = 0;
        connect(&button, &QPushButton::clicked, [&] {
            if (++clicks == 1)
                throw VbError(VbError::TypeMismatch, "Type mismatch");
            throw std::runtime_error("disk full");
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::ignoreMessage(QtCriticalMsg, "Error not handled by its window: Type mismatch: 13");
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::ignoreMessage(QtCriticalMsg, "Error not handled by its window: disk full");
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        QCOMPARE(msgbox::ShownPrompts(), QStringList({ "Type mismatch: 13", "disk full" }));
        QCOMPARE(msgbox::Shown().first().buttons, vbOKOnly | vbCritical);

        // The loop still runs: a timer's failing handler is caught too, and the next event
        // is delivered.
        bool later = false;
        QTimer::singleShot(0, [] { throw VbError(VbError::Overflow, "Overflow"); });
        QTimer::singleShot(0, [&] { later = true; });
        QTest::ignoreMessage(QtCriticalMsg, "Error not handled by its window: Overflow: 6");
        QTRY_VERIFY(later);
        QCOMPARE(msgbox::ShownPrompts().last(), QString("Overflow: 6"));
    }
};

static int EscapedErrorsMain(int argc, char** argv)
{
    testenv::Init();
    ProgramApplication app(argc, argv);
    TestEscapedErrors tc;
    return QTest::qExec(&tc, argc, argv);
}
TAVELLE_TEST_ENTRY(EscapedErrorsMain)
#include "tst_escapederrors.moc"
