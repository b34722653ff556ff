#include "focushooks.h"
#include "testenv.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QVBoxLayout>

// A window whose hooked box reads the window's own members, as the editors' handlers do.
class HookedWindow : public QDialog {
public:
    explicit HookedWindow(int* calls)
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
        m_boxes = { first, second };
        OnFocusOut(first, [this, calls] {
            // Touches the members: a call from inside the destructor would read freed memory.
            ++*calls;
            m_seen = m_boxes.value(0)->text();
        });
    }
    QLineEdit* first;
    QLineEdit* second;

private:
    QList<QLineEdit*> m_boxes;
    QString m_seen;
};

class TestFocusHooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leavingTheBoxCounts()
    {
        int calls = 0;
        HookedWindow window(&calls);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.first->setFocus();
        QTRY_VERIFY(window.first->hasFocus());
        window.second->setFocus();
        QTRY_VERIFY(window.second->hasFocus());
        QCOMPARE(calls, 1);
    }

    // The box that holds the focus as its window is destroyed, closed or still shown, has
    // not been left: the handler would run on a window half gone.
    void destroyedWindowsBoxIsNotLeft_data()
    {
        QTest::addColumn<bool>("hiddenFirst");
        QTest::newRow("closed") << true;
        QTest::newRow("still shown") << false;
    }
    void destroyedWindowsBoxIsNotLeft()
    {
        QFETCH(bool, hiddenFirst);
        int calls = 0;
        auto* window = new HookedWindow(&calls);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->first->setFocus();
        QTRY_VERIFY(window->first->hasFocus());
        if (hiddenFirst)
            window->hide();
        delete window;
        QCOMPARE(calls, 0);
    }

    // A modal window closed while it holds the focus is destroyed as its loop ends, before
    // the desktop has told it that it is no longer active.
    void modalWindowClosedWithTheFocus()
    {
        int calls = 0;
        auto* window = new HookedWindow(&calls);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != window)
                return;
            closer.stop();
            window->first->setFocus();
            window->reject();
        });
        closer.start(5);
        window->exec();
        QCOMPARE(calls, 0);
    }
};

TAVELLE_TEST_MAIN(TestFocusHooks)
#include "tst_focushooks.moc"
