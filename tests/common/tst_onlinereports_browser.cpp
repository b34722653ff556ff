#include "browserpane.h"
#include "closedport.h"
#include "companyfixture.h"
#include "frmReportSelect.h"
#include "globals.h"
#include "modaldriver.h"
#include "modOnlineReports.h"
#include "msgbox.h"
#include "panetext.h"
#include "pdftext.h"
#include "testenv.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>

// The real browser pane, offscreen, on the pages of the real data service.
class TestOnlineReportsBrowser : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;

private Q_SLOTS:
    void initTestCase()
    {
        InstallBrowserPane();
        QVERIFY(StartCompany(m_service));
        gstrLanguage = "English";
        const int date = QDate::currentDate().year() * 10000 + 515;
        QCOMPARE(m_service.request(gstrCompanyID, "EXE",
                     QString("INSERT INTO Invoices (Date, DriverID, TotalAmount, DriverCommission) "
                             "VALUES (%1, 'D7', 123.4, 12)")
                         .arg(date)),
            QByteArray("OK||1"));
    }

    void chooserLoadsTheRevenuePage()
    {
        frmReportSelect form;
        auto* pane = qobject_cast<BrowserPane*>(form.WebBrowser1());
        QVERIFY(pane);
        QSignalSpy finished(pane, &BrowserControl::loadFinished);
        QSignalSpy navigating(pane, &BrowserControl::beforeNavigate);
        form.findChild<QRadioButton*>("Option3")->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        QVERIFY(pane->isBusy());
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!pane->isBusy());
        QCOMPARE(navigating.first().first().toUrl(), QUrl(gstrBrowserURL));
        QCOMPARE(pane->title(), "Revenue by Driver");
        const QString text = PaneText(pane);
        // The trip's driver has no row of its own: no id, the name as the trip carries it.
        QVERIFY2(text.contains("\n\tD7\t1\t123.40\t12.00"), qPrintable(text));
    }

    // The page prints as the engine's own PDF laid out on the chosen page, text and not a
    // picture of it: to the file chosen, or handed to the print system's lp as it is.
    void printsThePageAsText_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("mediaBox");
        QTest::newRow("to a file, letter") << true << int(QPageSize::Letter) << false << "612 792";
        QTest::newRow("to a file, A4 across") << true << int(QPageSize::A4) << true << "842 595";
        QTest::newRow("to a printer, A4") << false << int(QPageSize::A4) << false << "595 842";
    }
    void printsThePageAsText()
    {
        QFETCH(bool, toFile);
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QString, mediaBox);
        frmReportSelect form;
        auto* pane = qobject_cast<BrowserPane*>(form.WebBrowser1());
        QVERIFY(pane);
        QSignalSpy finished(pane, &BrowserControl::loadFinished);
        form.findChild<QRadioButton*>("Option3")->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        QVERIFY(finished.wait(20000));

        // The print system's lp, standing in for a printer: it keeps what it was given.
        const QString dir = testenv::Dir();
        const QString lp = dir + "/lp";
        QVERIFY(testenv::WriteFile(lp,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/lp-arguments\"\n"
            "for a; do last=$a; done\ncp \"$last\" \"$(dirname \"$0\")/printed.pdf\"\n"));
        QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (dir + ':' + qEnvironmentVariable("PATH")).toUtf8());

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir + "/printed.pdf";
        QFile::remove(pdf);
        printer.setOutputFileName(toFile ? pdf : QString());
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setCopyCount(2);
        QSignalSpy printed(pane, &BrowserPane::printFinished);
        pane->printTo(printer);
        pane->printTo(printer); // one at a time: the second is refused, the first goes on
        QVERIFY(printed.wait(60000));
        QCOMPARE(printed.first().at(0).toBool(), false);
        QVERIFY(printed.first().at(1).toString().contains("under way"));
        QVERIFY(printed.size() > 1 || printed.wait(60000));
        QVERIFY2(printed.at(1).at(0).toBool(), qPrintable(printed.at(1).at(1).toString()));

        const QString text = PdfText(pdf);
        QVERIFY2(text.contains("Revenue by Driver") && text.contains("123.40"), qPrintable(text));
        QCOMPARE(PdfPageCount(pdf), 1);
        const QByteArray bytes = testenv::ReadFile(pdf);
        QVERIFY2(bytes.size() < 200000, qPrintable(QString::number(bytes.size())));
        // The page's size in points, as the engine writes it (whole or with decimals).
        const QRegularExpressionMatch box
            = QRegularExpression(R"(/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\])")
                  .match(QString::fromLatin1(bytes));
        QVERIFY2(box.hasMatch(), bytes.left(2000).constData());
        QCOMPARE(QStringLiteral("%1 %2").arg(qRound(box.captured(1).toDouble())).arg(qRound(box.captured(2).toDouble())),
            mediaBox);
        if (!toFile) {
            const QStringList arguments = QString::fromUtf8(testenv::ReadFile(dir + "/lp-arguments"))
                                              .split('\n', Qt::SkipEmptyParts);
            QVERIFY2(arguments.join(' ').contains("-n 2 -t Revenue by Driver --"),
                qPrintable(arguments.join(' ')));
        }
    }

    // The service's short report pages are shown and printed by the pane's text view: the
    // engine is never started for them.
    void servicePagesNeedNoEngine_data()
    {
        const QString year = QString::number(QDate::currentDate().year());
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown"); // a line of the text read back
        QTest::newRow("simple revenue")
            << SimpleRevenueReportPage(year.toInt() * 10000 + 101, year.toInt() * 10000 + 1231, "English")
            << "Simple Revenue" << "Trips\tAmount\tTolls\tOther Charges\tGratuity\tTaxes\tTotal\tOutstanding";
        QTest::newRow("financial snapshot") << SnapshotReportPage(year, "English") << "Financial Snapshot"
                                            << "\n" + year + "\t05\t";
        QTest::newRow("revenue by driver") << RevenueReportPage("DRV", "English") << "Revenue by Driver"
                                           << "\n\tD7\t1\t123.40\t12.00";
    }
    void servicePagesNeedNoEngine()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        BrowserPane pane;
        QSignalSpy finished(&pane, &BrowserControl::loadFinished);
        QSignalSpy titled(&pane, &BrowserControl::titleChanged);
        NavigateToOnlineReport(OnlineReportBase() + page, &pane);
        QVERIFY(pane.isBusy());
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().first().toBool());
        QVERIFY(!pane.isBusy());
        QVERIFY(!pane.view());
        QCOMPARE(pane.locationURL(), gstrBrowserURL);
        QCOMPARE(pane.title(), title);
        QVERIFY(!titled.isEmpty() && titled.last().first().toString() == title);
        const QString text = PaneText(&pane);
        QVERIFY2(text.startsWith(title) && text.contains(shown), qPrintable(text));
        // Nothing of the long tables' steps on a page shown whole.
        QVERIFY(!pane.findChild<QLabel*>("lblReportRows")->isVisibleTo(&pane));

        const QString pdf = testenv::Dir() + "/short-report.pdf";
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QSignalSpy printed(&pane, &BrowserPane::printFinished);
        pane.printTo(printer);
        QVERIFY(printed.wait(60000));
        QVERIFY2(printed.first().first().toBool(), qPrintable(printed.first().at(1).toString()));
        QVERIFY2(PdfText(pdf).contains(title), qPrintable(PdfText(pdf)));
        QVERIFY(!pane.view());
    }

    // What the text view cannot stand in for goes to the engine as before; a plain page
    // that is no table is printed from the text view's document.
    void otherPagesGoToTheEngine_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("engine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain text") << "<html><head><title>Closed</title></head><body><h1>Closed"
                                       "</h1><p>The office is closed &amp; back at 9.</p></body></html>"
                                    << false << "Closed" << "The office is closed & back at 9.";
        QTest::newRow("script") << "<html><head><title>Before</title></head><body><p>Shown</p>"
                                   "<script>document.title = 'After'</script></body></html>"
                                << true << "After" << "Shown";
        QTest::newRow("form") << "<html><head><title>Ask</title></head><body><form><input "
                                 "name=\"q\"></form><p>Form</p></body></html>"
                              << true << "Ask" << "Form";
    }
    void otherPagesGoToTheEngine()
    {
        QFETCH(QString, html);
        QFETCH(bool, engine);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BrowserPane pane;
        QSignalSpy finished(&pane, &BrowserControl::loadFinished);
        pane.navigateReport("data:text/html;charset=utf-8," + QString::fromLatin1(QUrl::toPercentEncoding(html)));
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(bool(pane.view()), engine);
        QVERIFY(QTest::qWaitFor([&] { return pane.title() == title; }, 20000));
        QVERIFY2(PaneText(&pane).contains(text), qPrintable(PaneText(&pane)));
        if (engine)
            return;
        const QString pdf = testenv::Dir() + "/plain-page.pdf";
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QSignalSpy printed(&pane, &BrowserPane::printFinished);
        pane.printTo(printer);
        QVERIFY(printed.wait(60000));
        QVERIFY2(printed.first().first().toBool(), qPrintable(printed.first().at(1).toString()));
        QVERIFY2(PdfText(pdf).contains("back at 9"), qPrintable(PdfText(pdf)));
        QCOMPARE(PdfPageCount(pdf), 1);
        QVERIFY(!pane.view());
    }

    // A report of more rows than the engine is given at a time: the pane reads the page
    // itself, shows it a part at a time with steps through the rest, and prints every row.
    void longTableIsShownInPartsAndPrintedWhole()
    {
        const int date = QDate::currentDate().year() * 10000 + 601;
        for (int r = 0; r < 620; ++r)
            QCOMPARE(m_service.request(gstrCompanyID, "EXE",
                         QString("INSERT INTO Invoices (Date, AccountID, TotalAmount) VALUES (%1, 'L%2', %3)")
                             .arg(date)
                             .arg(r, 3, 10, QLatin1Char('0'))
                             .arg(1000 + r)),
                QByteArray("OK||1"));
        frmReportSelect form;
        auto* pane = qobject_cast<BrowserPane*>(form.WebBrowser1());
        QVERIFY(pane);
        auto* rows = pane->findChild<QLabel*>("lblReportRows");
        auto* next = pane->findChild<QPushButton*>("cmdNextRows");
        QVERIFY(rows && next);
        QSignalSpy finished(pane, &BrowserControl::loadFinished);
        QSignalSpy navigating(pane, &BrowserControl::beforeNavigate);
        form.findChild<QRadioButton*>("Option2")->setChecked(true);
        form.findChild<QPushButton*>("cmdGO")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(navigating.size(), 1);
        QCOMPARE(navigating.first().first().toUrl(), QUrl(gstrBrowserURL));
        QCOMPARE(pane->title(), "Revenue by Customer");
        // Shown and printed from the rows read: the engine is not started for them.
        QVERIFY(!pane->view());
        // Ordered by revenue: L619 first, L000 and the driver's trip without account last.
        QVERIFY2(rows->isVisibleTo(pane) && rows->text().contains("Rows 1 to 500 of 621"), qPrintable(rows->text()));
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty()) {
            form.resize(1000, 700);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::qWait(1500); // the engine paints on its own
            (QGuiApplication::platformName() == u"xcb" ? form.screen()->grabWindow(0) : form.grab())
                .save(QDir(dir).filePath("frmReportSelect_longreport.png"));
        }
        QString text = PaneText(pane);
        QVERIFY2(text.contains("L619") && text.contains("L120") && !text.contains("L119"),
            qPrintable(text.right(300)));

        next->click();
        QVERIFY(finished.size() > 1 || finished.wait(30000));
        QVERIFY2(rows->text().contains("Rows 501 to 621 of 621"), qPrintable(rows->text()));
        QVERIFY(!next->isEnabled());
        text = PaneText(pane);
        QVERIFY2(text.contains("L119") && text.contains("L000") && !text.contains("L120"),
            qPrintable(text.left(300)));
        QCOMPARE(navigating.size(), 1); // a step through the rows is no navigation

        const QString pdf = testenv::Dir() + "/long-report.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QSignalSpy printed(pane, &BrowserPane::printFinished);
        pane->printTo(printer);
        QVERIFY(printed.wait(60000));
        QVERIFY2(printed.first().first().toBool(), qPrintable(printed.first().at(1).toString()));
        const QString printedText = PdfText(pdf);
        QVERIFY(printedText.contains("L619") && printedText.contains("L120")
            && printedText.contains("L119") && printedText.contains("L000"));
        QVERIFY(!pane->view());

        // Any other page forgets the table: the rows' bar goes.
        pane->navigate("http://" + m_service.host() + "/Kp/t4v3113qu0rv1k0n11n3/"
            + "RPT_Revenue.asp?axn=DRV&LNG=English&id=" + gstrCompanyID
            + "&md5=00000000000000000000000000000000");
        QVERIFY(!rows->isVisibleTo(pane));
        QVERIFY(finished.wait(30000));
    }

    void wrongSignatureGetsTheRefusalPage()
    {
        BrowserPane pane;
        QSignalSpy finished(&pane, &BrowserControl::loadFinished);
        pane.navigate("http://" + m_service.host() + "/Kp/t4v3113qu0rv1k0n11n3/"
            + "RPT_Revenue.asp?axn=DRV&LNG=English&id=" + gstrCompanyID
            + "&md5=00000000000000000000000000000000");
        QVERIFY(finished.wait(20000));
        QCOMPARE(pane.title(), "Report not available");
        QVERIFY(PaneText(&pane).contains("not signed correctly"));
    }

    // A page the service refuses (a snapshot without its year, as Cancel on the year box
    // sends it; a report it does not have) is shown by the pane's text view: the engine is
    // not started for it.
    void refusedPagesNeedNoEngine_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("said");
        QTest::newRow("snapshot year cancelled") << QString() << "Please give the snapshot year as a number.";
        QTest::newRow("unknown report") << RevenueReportPage("NONE", "English") << "This report does not exist.";
        QTest::newRow("driver period not a date")
            << QString("RPT_Revenue.asp?axn=DRV&dFrom=2024&dTo=x&LNG=English")
            << "Please give the report's first and last days as date numbers.";
    }
    void refusedPagesNeedNoEngine()
    {
        QFETCH(QString, page);
        QFETCH(QString, said);
        frmReportSelect form;
        auto* pane = qobject_cast<BrowserPane*>(form.WebBrowser1());
        QVERIFY(pane);
        QSignalSpy finished(pane, &BrowserControl::loadFinished);
        if (page.isEmpty()) {
            form.findChild<QRadioButton*>("Option5")->setChecked(true);
            msgbox::QueueInput(QString());
            form.findChild<QPushButton*>("cmdGO")->click();
            QVERIFY(gstrBrowserURL.contains("RPT_Snapshot.asp?year=&"));
        } else {
            NavigateToOnlineReport(OnlineReportBase() + page, pane);
        }
        QVERIFY(finished.wait(20000));
        QVERIFY(!pane->isBusy());
        QVERIFY(!pane->view());
        QCOMPARE(pane->title(), "Report not available");
        QVERIFY2(PaneText(pane).contains(said), qPrintable(PaneText(pane)));
        // The next page is shown in its place, still without the engine.
        finished.clear();
        NavigateToOnlineReport(OnlineReportBase() + RevenueReportPage("DRV", "English"), pane);
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().first().toBool());
        QCOMPARE(pane->title(), "Revenue by Driver");
        QVERIFY(!pane->view());
    }

    // A report page whose service does not answer says so in the pane, in words, without
    // starting the engine for its own error page; a print says the same, and the next page
    // that answers is shown in its place.
    void aServiceThatDoesNotAnswerIsSaid()
    {
        const QString away = ClosedPortHost();
        QVERIFY(!away.isEmpty());
        BrowserPane pane;
        QSignalSpy finished(&pane, &BrowserControl::loadFinished);
        pane.navigateReport("http://" + away + "/Kp/t4v3113qu0rv1k0n11n3/RPT_Revenue.asp?axn=DRV&md5=0123");
        QVERIFY(finished.wait(20000));
        QVERIFY(!finished.first().first().toBool());
        QVERIFY(!pane.isBusy());
        QVERIFY(!pane.view());
        const QString said = PaneText(&pane);
        QVERIFY2(said.startsWith(
                     "This page cannot be shown: the data service at " + away + " cannot be reached (")
                && !said.contains("md5"),
            qPrintable(said));
        QSignalSpy printed(&pane, &BrowserPane::printFinished);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(testenv::Dir() + "/unreached.pdf");
        pane.printTo(printer);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed.first().at(0).toBool(), false);
        QCOMPARE(printed.first().at(1).toString(), said);
        // The pane's Print says there is nothing to print before it asks for a printer.
        QString firstAsked;
        OnNextModal([&firstAsked](QDialog* dialog) {
            firstAsked = QString(dialog->metaObject()->className()) + ": "
                + (qobject_cast<QMessageBox*>(dialog) ? qobject_cast<QMessageBox*>(dialog)->text()
                                                      : QString());
            dialog->reject();
        });
        pane.printWithDialog();
        QVERIFY2(firstAsked == "QMessageBox: There is nothing to print. " + said,
            qPrintable(firstAsked));

        finished.clear();
        NavigateToOnlineReport(OnlineReportBase() + RevenueReportPage("DRV", "English"), &pane);
        QVERIFY(finished.wait(20000));
        QVERIFY(finished.first().first().toBool());
        QVERIFY2(PaneText(&pane).startsWith("Revenue by Driver"), qPrintable(PaneText(&pane)));
    }
};

TAVELLE_TEST_MAIN(TestOnlineReportsBrowser)
#include "tst_onlinereports_browser.moc"
