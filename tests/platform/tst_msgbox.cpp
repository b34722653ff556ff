/*
 * Checks who answers a message or input box: a queued answer first, then the presenter, and in
 * unattended mode or without a presenter a fixed answer that declines. In each case the box is
 * recorded, so the tests can read what would have been asked. The answers, the presenter and the
 * mode are state of the whole program, which is why each test sets its own. The busy cursor takes
 * the same way to the presenter.
 */
#include "msgbox.h"
#include "testenv.h"

namespace {

// Stands in for the widgets, to show which path a box took.
class CountingPresenter : public msgbox::Presenter {
public:
    // Counts message boxes only; showInput leaves it alone.
    int messages = 0;
    QList<bool> busy;
    VbMsgBoxResult showMessage(const msgbox::Box&) override
    {
        ++messages;
        return vbRetry;
    }
    bool showInput(const msgbox::Box&, QString& text) override
    {
        text = "typed";
        return true;
    }
    void setBusy(bool on) override { busy << on; }
};

} // namespace

class TestMsgBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. The presenters are local to the tests, so a pointer
    // kept from the last one would lead to an object that is gone.
    void init()
    {
        msgbox::ClearShown();
        msgbox::SetPresenter(nullptr);
        msgbox::SetUnattended(false);
    }

    void queuedAnswersInOrder()
    {
        CountingPresenter presenter;
        msgbox::SetPresenter(&presenter);
        msgbox::QueueAnswer(vbYes);
        msgbox::QueueAnswer(vbCancel);
        msgbox::QueueInput("ACME01");
        QCOMPARE(MsgBox("Save changes?", vbYesNoCancel | vbQuestion, "Trips"), vbYes);
        QCOMPARE(MsgBox("Really?", vbOKCancel), vbCancel);
        // "ACME01" instead of the presenter's "typed" shows that the queue answered the input box
        // too.
        QCOMPARE(InputBox("Instance ID", "Set-up", "old"), "ACME01");
        QCOMPARE(msgbox::PendingAnswers(), 0);
        QCOMPARE(presenter.messages, 0);
        QCOMPARE(
            msgbox::ShownPrompts(), QStringList({ "Save changes?", "Really?", "Instance ID" }));
        const msgbox::Box first = msgbox::Shown().first();
        QCOMPARE(first.title, "Trips");
        QCOMPARE(first.buttons, vbYesNoCancel | vbQuestion);
        QVERIFY(msgbox::Shown().last().input);
        QCOMPARE(msgbox::Shown().last().defaultText, "old");
    }

    void withoutQueueThePresenterShows()
    {
        CountingPresenter presenter;
        msgbox::SetPresenter(&presenter);
        QCOMPARE(MsgBox("Retry?", vbRetryCancel), vbRetry);
        QCOMPARE(InputBox("Name"), "typed");
        QCOMPARE(presenter.messages, 1);
        QCOMPARE(msgbox::SuppressedCount(), 0);
    }

    void unattendedAnswersAsCancel_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK only") << int(vbOKOnly | vbCritical) << int(vbOK);
        QTest::newRow("OK/Cancel") << int(vbOKCancel) << int(vbCancel);
        // Without a Cancel button the answer is No. The icon and default-button flags must not
        // disturb that choice.
        QTest::newRow("Yes/No") << int(vbYesNo | vbQuestion | vbDefaultButton2) << int(vbNo);
        QTest::newRow("Yes/No/Cancel") << int(vbYesNoCancel) << int(vbCancel);
        QTest::newRow("Abort/Retry/Ignore") << int(vbAbortRetryIgnore) << int(vbAbort);
        QTest::newRow("Retry/Cancel") << int(vbRetryCancel) << int(vbCancel);
    }
    void unattendedAnswersAsCancel()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        CountingPresenter presenter;
        msgbox::SetPresenter(&presenter);
        msgbox::SetUnattended(true);
        // Earlier rows may have raised the counter, so only the difference is compared: one
        // message and one input box make 2.
        const int before = msgbox::SuppressedCount();
        QCOMPARE(int(MsgBox("The mailbox did not answer.", buttons)), answer);
        // The result is empty, not a text that a caller could take for input.
        QCOMPARE(InputBox("Password"), QString());
        QCOMPARE(presenter.messages, 0);
        QCOMPARE(msgbox::SuppressedCount(), before + 2);
        QCOMPARE(
            msgbox::ShownPrompts(), QStringList({ "The mailbox did not answer.", "Password" }));
    }

    void noPresenterIsUnattended() { QCOMPARE(MsgBox("Delete?", vbYesNo), vbNo); }

    void hourglass()
    {
        CountingPresenter presenter;
        msgbox::SetPresenter(&presenter);
        {
            BusyCursor outer;
            QVERIFY(IsBusyCursor());
            {
                // Neither the start nor the end of the inner one reaches the presenter; the cursor
                // belongs to the outer one.
                BusyCursor inner;
            }
            QVERIFY(IsBusyCursor());
        }
        QVERIFY(!IsBusyCursor());
        SetBusyCursor(true);
        SetBusyCursor(true);
        // SetBusyCursor does not count: one false ends two trues. The list therefore has one pair
        // from the outer BusyCursor and one from these three calls.
        SetBusyCursor(false);
        QCOMPARE(presenter.busy, QList<bool>({ true, false, true, false }));
    }
};

TAVELLE_TEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
