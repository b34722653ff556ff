/*
 * Opens real Qt boxes through MsgBox and InputBox and answers them as a user would. Those calls
 * block until the box is closed, so each test first arms AnswerNextBox or AnswerNextDialog, whose
 * timer then fires inside the box's own event loop. What the answering function sees is stored in
 * local variables and checked after the call has returned.
 */
#include "msgboxpresenter.h"
#include "testenv.h"

#include <QDialog>
#include <QMessageBox>
#include <QScreen>

namespace {

// Answers the next modal box once it is on screen.
void AnswerNextBox(std::function<void(QMessageBox*)> answer)
{
    // The function is captured by copy, because this call has returned long before the timer
    // fires. If no box is up yet, a new timer is armed, so the waiting does not nest.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(answer);
        answer(box);
    });
}

// Answers the next modal dialog of any kind once it is on screen.
void AnswerNextDialog(std::function<void(QDialog*)> answer)
{
    // Looks for a QDialog, so that it also finds an input box, which need not be a QMessageBox.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return AnswerNextDialog(answer);
        answer(dialog);
    });
}

} // namespace

class TestMsgBoxPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed once; the tests below all rely on it.
    void initTestCase() { InstallWidgetPresenter(); }

    void buttons_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("clicked"); // QMessageBox::StandardButton, 0 for Escape
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(vbYesNo | vbQuestion) << int(QMessageBox::Yes) << int(vbYes);
        QTest::newRow("No") << int(vbYesNo) << int(QMessageBox::No) << int(vbNo);
        // There is no Cancel button here, so Escape has to count as No.
        QTest::newRow("Escape on Yes/No") << int(vbYesNo) << 0 << int(vbNo);
        QTest::newRow("Escape on Yes/No/Cancel") << int(vbYesNoCancel) << 0 << int(vbCancel);
        QTest::newRow("Retry") << int(vbRetryCancel) << int(QMessageBox::Retry) << int(vbRetry);
        QTest::newRow("Ignore") << int(vbAbortRetryIgnore) << int(QMessageBox::Ignore)
                                << int(vbIgnore);
        QTest::newRow("OK only") << int(vbOKOnly | vbInformation) << int(QMessageBox::Ok)
                                 << int(vbOK);
    }
    void buttons()
    {
        QFETCH(int, style);
        QFETCH(int, clicked);
        QFETCH(int, answer);
        QString shownText;
        // Capturing by reference is sound because MsgBox returns only after this has run.
        AnswerNextBox([&](QMessageBox* box) {
            shownText = box->text();
            if (clicked == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(clicked))->click();
        });
        QCOMPARE(int(MsgBox("Delete the trip?", style, "Trips")), answer);
        QCOMPARE(shownText, "Delete the trip?");
    }

    void defaultButton()
    {
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        // The default button is read while the box still exists; the click on Yes merely closes
        // it.
        AnswerNextBox([&](QMessageBox* box) {
            def = box->standardButton(box->defaultButton());
            box->button(QMessageBox::Yes)->click();
        });
        // Of the buttons Yes and No the second is No.
        MsgBox("Overwrite?", vbYesNo | vbDefaultButton2);
        QCOMPARE(def, QMessageBox::No);
    }

    // A box asked before any window is open stands in the middle of the screen.
    void placedInTheMiddle_data()
    {
        QTest::addColumn<bool>("input");
        QTest::newRow("question") << false;
        QTest::newRow("input") << true;
    }
    void placedInTheMiddle()
    {
        QFETCH(bool, input);
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        QPoint shown;
        // The window may reach its place only after it is shown, so wait for it. The distance is
        // the sum of both axes: 3 across and 1 down passes, 3 and 2 does not.
        AnswerNextDialog([&](QDialog* dialog) {
            (void)QTest::qWaitFor(
                [&] { return (dialog->frameGeometry().center() - middle).manhattanLength() <= 4; });
            // Stored even when the wait ran out. A failing QVERIFY in here would return before
            // reject() and leave the dialog open, with the test blocked.
            shown = dialog->frameGeometry().center();
            dialog->reject();
        });
        if (input)
            InputBox("Please enter your Instance ID", "Instance ID");
        else
            MsgBox("Does your company already have an Instance ID?", vbYesNo | vbQuestion,
                "Instance ID");
        QVERIFY2((shown - middle).manhattanLength() <= 4,
            qPrintable(QString("%1,%2").arg(shown.x()).arg(shown.y())));
    }

    void queueStillWins()
    {
        // No answering timer is armed, so a box that did open would block the test.
        msgbox::QueueAnswer(vbNo);
        QCOMPARE(MsgBox("Quit?", vbYesNo), vbNo);
    }

    void hourglass()
    {
        SetBusyCursor(true);
        // The pointer is null without an override cursor, so it is checked before the next line
        // uses it.
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SetBusyCursor(false);
        QVERIFY(!QApplication::overrideCursor());
    }
};

TAVELLE_TEST_MAIN(TestMsgBoxPresenter)
#include "tst_msgboxpresenter.moc"
