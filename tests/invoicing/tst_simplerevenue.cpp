/*
 * Checks the address that the simple revenue window asks the online report for, first by calling
 * the request function with typed dates, then through the window's button. Dates are read in the
 * office's format and sent as year, month and day without separators; an end that is empty or
 * unreadable becomes the widest possible date. The report window is replaced by one that loads no
 * page, and modal windows are answered by a handler set up before the click.
 */
#include "companyfixture.h"
#include "frmGeneralReport.h"
#include "frmSimpleRevenue.h"
#include "globals.h"
#include "invoicingwindows.h"
#include "modDateFunctions.h"
#include "modOnlineReports.h"
#include "modSimpleRevenue.h"
#include "modaldriver.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The general report window without its page: the test reads the address it was given.
class ReportWindowDouble : public frmGeneralReport {
protected:
    // Goes straight to QDialog and so skips the event handling of frmGeneralReport, which keeps
    // the page from being loaded.
    bool event(QEvent* event) override { return QDialog::event(event); }
};

// The format is captured by value because the provider is called later, when the argument is gone.
void UseDateFormat(const QString& format)
{
    SetDisplayOptionsProvider([format] {
        DisplayOptions options;
        options.appDateFormat = format;
        return options;
    });
}

} // namespace

class TestSimpleRevenue : public QObject {
    Q_OBJECT
private:
    DataServiceFixture m_service;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        RegisterInvoicingWindows();
        RegisterWindow("frmGeneralReport", [] { return new ReportWindowDouble; });
    }
    // The provider is global, so a day-first format would otherwise reach the window tests, which
    // type month first.
    void cleanup() { SetDisplayOptionsProvider({}); }

    void request_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("page");
        // The range for dates that are missing or cannot be read: from 19000101 to 99991231, so
        // nothing is left out. Text that is no date raises no error here.
        const QString open = "RPT_Revenue.asp?axn=SIMPREV&dFrom=19000101&dTo=99991231&LNG=";
        QTest::newRow("both empty") << "MM/DD/YYYY" << "" << "" << open + "French";
        QTest::newRow("not dates") << "MM/DD/YYYY" << "soon" << "later" << open + "French";
        QTest::newRow("month first, open end")
            << "MM/DD/YYYY" << "03/15/2024" << ""
            << "RPT_Revenue.asp?axn=SIMPREV&dFrom=20240315&dTo=99991231&LNG=French";
        // 15/03/2024 can only be read day first, so a request that ignored the format would not
        // give 20240315.
        QTest::newRow("day first")
            << "DD/MM/YYYY" << "15/03/2024" << "31/12/2024"
            << "RPT_Revenue.asp?axn=SIMPREV&dFrom=20240315&dTo=20241231&LNG=French";
        // The ends are not swapped.
        QTest::newRow("reversed range goes as it is")
            << "MM/DD/YYYY" << "12/31/2024" << "01/01/2024"
            << "RPT_Revenue.asp?axn=SIMPREV&dFrom=20241231&dTo=20240101&LNG=French";
    }
    void request()
    {
        QFETCH(QString, format);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, page);
        UseDateFormat(format);
        QCOMPARE(SimpleRevenueRequest(from, to, "French"), page);
    }

    // The button hands the full address to the general report window, shown modally.
    void calculateShowsTheReport()
    {
        gstrLanguage = "English";
        auto* window = qobject_cast<frmSimpleRevenue*>(LoadWindow("frmSimpleRevenue"));
        QVERIFY(window);
        window->resize(1280, 800);
        window->show();
        window->txtDateFrom->setText("031524");
        // The event is sent to the box directly, so its tidying of 031524 to 03/15/2024 runs
        // without the window having real focus.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(window->txtDateFrom, &leave);
        QCOMPARE(window->txtDateFrom->text(), QString("03/15/2024"));
        QString address;
        // Has to be set before the click, which does not return until the modal window is closed.
        // The address is copied out first and the window then dismissed.
        OnNextModal([&](QDialog* report) {
            // The cast holds because initTestCase registers a window derived from frmGeneralReport
            // under this name.
            address = static_cast<frmGeneralReport*>(report)->strReportFileNameGenUse;
            report->reject();
        });
        window->cmdRevenue2->click();
        QCOMPARE(address,
            OnlineReportBase()
                + "RPT_Revenue.asp?axn=SIMPREV&dFrom=20240315&dTo=99991231&LNG=English");
        window->close();
    }

    // A calendar closed without a pick leaves the box as it was.
    void calendarWithoutPick()
    {
        auto* window = qobject_cast<frmSimpleRevenue*>(LoadWindow("frmSimpleRevenue"));
        QVERIFY(window);
        window->txtDateTo->setText("04/01/2024");
        // Dismisses the calendar as a user would who closes it without choosing a day.
        OnNextModal([](QDialog* calendar) { calendar->reject(); });
        window->cmdDateTo->click();
        QCOMPARE(window->txtDateTo->text(), QString("04/01/2024"));
        window->close();
    }
};

TAVELLE_TEST_MAIN(TestSimpleRevenue)
#include "tst_simplerevenue.moc"
