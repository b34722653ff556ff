#include "ReportViewer.h"
#include "ShowCrystalReport.h"
#include "msgbox.h"
#include "programfolder.h"
#include "reportengine.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace {

// Tables named as the callers' templates name them, and a subreport on its own table.
const char* kTemplate = R"(<report name="Viewed">
  <table name="Invoices"/>
  <table name="Reports" single="true"/>
  <table name="reports"/>
  <query>SELECT Passenger FROM Invoices WHERE OrderNum = 1</query>
  <section name="RH" band="reportheader" height="400">
    <text name="Title" width="4000" height="300">{Reports.Label1}</text>
    <subreport name="Sub1" report="Inner" top="300" width="4000" height="400"/>
  </section>
  <section name="D" band="detail" height="240"><field column="Passenger" width="4000" height="240"/></section>
  <report name="Inner"><table name="Invoices"/><section name="D" band="detail" height="200"/></report>
</report>)";

QString Home(const QString& name)
{
    return programfolder::Path(name);
}

} // namespace

class TestReportView : public QObject {
    Q_OBJECT
    QString templatePath;
    QString dataPath;

private Q_SLOTS:
    void initTestCase()
    {
        templatePath = Home("Viewed.rpt");
        QFile f(templatePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kTemplate);
        f.close();
        dataPath = testenv::Dir() + "/data.db";
        for (const QString& file : { dataPath, Home("Invoice.db") }) {
            SqliteDb db;
            QVERIFY(db.open(file));
            QVERIFY(db.exec("CREATE TABLE Invoices (OrderNum INTEGER, Passenger TEXT);"
                            "CREATE TABLE reports (Label1 TEXT);"
                            "INSERT INTO Invoices VALUES (1, 'First'), (2, 'Second');"));
        }
        SqliteDb labels;
        QVERIFY(labels.open(Home("Translation.db")));
        QVERIFY(labels.exec("CREATE TABLE Reports (ReportID TEXT, Label1 TEXT);"
                            "INSERT INTO Reports VALUES ('RPT_Viewed', 'Translated Title');"));
    }
    void cleanup()
    {
        gstrReportMode.clear();
        ReportViewer::setExportPrompt(nullptr);
    }

    void tablesPointAtTheirFiles_data()
    {
        QTest::addColumn<QString>("databasePath");
        QTest::addColumn<QString>("dataFile");
        QTest::newRow("a local file") << dataPath << dataPath;
        QTest::newRow("the caller's spelling")
            << QString(dataPath).replace(".db", ".mdb").replace('/', '\\') << dataPath;
        // The customer list and address books pass the company id: the staging file stands.
        QTest::newRow("a company id") << "ABC123" << Home("Invoice.db");
    }
    void tablesPointAtTheirFiles()
    {
        QFETCH(QString, databasePath);
        QFETCH(QString, dataFile);
        ReportViewer viewer;
        ShowCrystalReport(Home("\\Viewed.rpt"), "", databasePath, &viewer, "0");
        auto rpt = viewer.reportSource();
        QVERIFY(rpt);
        const auto& tables = rpt->definition().tables;
        QCOMPARE(tables[0].location, dataFile);
        QCOMPARE(tables[1].location, Home("Translation.db"));
        QCOMPARE(tables[2].location, dataFile); // other letter case: not the label table
        QCOMPARE(rpt->definition().subreport("Inner")->tables[0].location, dataFile);
        QVERIFY2(viewer.errorText().isEmpty(), qPrintable(viewer.errorText()));
        QCOMPARE(viewer.zoomPercent(), 90);
        QCOMPARE(viewer.pageCount(), 1);
        QCOMPARE(rpt->rows().value(0, "Reports.Label1").toString(), "Translated Title");
    }

    void sqlTextReplacesTheTemplatesOnlyWhenNotBlank_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("passenger");
        QTest::newRow("blank") << "   "
                               << "First";
        QTest::newRow("given") << "SELECT Passenger FROM Invoices WHERE OrderNum = 2"
                               << "Second";
    }
    void sqlTextReplacesTheTemplatesOnlyWhenNotBlank()
    {
        QFETCH(QString, sql);
        QFETCH(QString, passenger);
        ReportViewer viewer;
        ShowCrystalReport(templatePath, sql, dataPath, &viewer, "0");
        QCOMPARE(viewer.reportSource()->rows().rows.size(), 1);
        QCOMPARE(viewer.reportSource()->rows().value(0, "Passenger").toString(), passenger);
    }

    void exportModeAsksBeforeLayingOut_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << "";
        QTest::newRow("pdf") << "out.pdf";
        QTest::newRow("xlsx") << "out.xlsx";
    }
    // The file is asked before the report is laid out: a long report costs nothing until
    // the clerk has chosen, and a cancel costs nothing at all.
    void exportModeAsksBeforeLayingOut()
    {
        QFETCH(QString, answer);
        const QString target = answer.isEmpty() ? QString() : testenv::Dir() + u'/' + answer;
        msgbox::ClearShown();
        ReportViewer viewer;
        int pagesWhenAsked = -1;
        ReportViewer::setExportPrompt([&](QWidget*) {
            pagesWhenAsked = viewer.pageCount();
            return target;
        });
        ShowCrystalReport(templatePath, "", dataPath, &viewer, "1");
        QCOMPARE(pagesWhenAsked, 0);
        QCOMPARE(viewer.pageCount(), target.isEmpty() ? 0 : 1);
        if (!target.isEmpty()) {
            QFile out(target);
            QVERIFY(out.open(QIODevice::ReadOnly));
            QVERIFY(out.read(4) == (answer.endsWith(".pdf") ? "%PDF" : "PK\x03\x04"));
            // A finished export says where the file went.
            QCOMPARE(msgbox::ShownPrompts().value(0), "The report was saved as " + target + ".");
        }
    }

    void exportTypeDecidesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("spreadsheet");
        QTest::addColumn<QString>("path");
        QTest::newRow("spreadsheet, no extension") << "/d/list" << true << "/d/list.xlsx";
        QTest::newRow("pdf, no extension") << "/d/list" << false << "/d/list.pdf";
        QTest::newRow("spreadsheet, its own") << "/d/list.XLSX" << true << "/d/list.XLSX";
        QTest::newRow("spreadsheet, the other's") << "/d/list.pdf" << true << "/d/list.pdf.xlsx";
        QTest::newRow("cancelled") << "" << false << "";
    }
    void exportTypeDecidesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(bool, spreadsheet);
        QFETCH(QString, path);
        QCOMPARE(ReportViewer::ExportPath(typed, spreadsheet), path);
        QCOMPARE(report::FormatForPath(path),
            spreadsheet ? report::ExportFormat::Xlsx : report::ExportFormat::Pdf);
    }

    // The export proposes a file named by its window, in a folder that exists, never the
    // bare name of a folder that is not there.
    void exportProposesANamedFile_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("titled") << "Run Sheets" << "Run Sheets.pdf";
        QTest::newRow("untitled") << "" << "Report.pdf";
        QTest::newRow("signs no file name takes") << "A/R: Aging <2026>" << "A R Aging 2026.pdf";
    }
    void exportProposesANamedFile()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        const QFileInfo proposal(ReportViewer::ExportProposal(title));
        QCOMPARE(proposal.fileName(), name);
        QVERIFY2(QFileInfo(proposal.path()).isDir(), qPrintable(proposal.path()));
    }

    void viewModeDoesNotAsk()
    {
        ReportViewer viewer;
        bool asked = false;
        ReportViewer::setExportPrompt([&](QWidget*) {
            asked = true;
            return QString();
        });
        ShowCrystalReport(templatePath, "", dataPath, &viewer, "0");
        QVERIFY(!asked);
    }

    void reservationHistoryPrintsLandscape()
    {
        gstrReportMode = "RESERVATION HISTORY";
        ReportViewer viewer;
        ShowCrystalReport(templatePath, "", dataPath, &viewer, "0");
        const auto& doc = viewer.reportSource()->document();
        QVERIFY(doc.paper.width() > doc.paper.height());
    }

    // Print asks for the printer before anything is laid out; a cancel lays out nothing, a
    // choice prints every page.
    void printAsksBeforeLayingOut_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("printed") << true;
    }
    void printAsksBeforeLayingOut()
    {
        QFETCH(bool, accept);
        const QString pdf = testenv::Dir() + "/printed.pdf";
        QFile::remove(pdf);
        ReportViewer viewer;
        int laidOutWhenAsked = -1;
        bool staged = false, stagedWhenAsked = true;
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                laidOutWhenAsked = viewer.reportSource() && viewer.reportSource()->hasRun();
                stagedWhenAsked = staged;
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(pdf);
                dialog->done(accept ? QDialog::Accepted : QDialog::Rejected);
            }
        });
        driver.start(20);
        // The caller's rows are read only for a print the clerk chose.
        QCOMPARE(PrintCrystalReport(templatePath, "", dataPath, &viewer, [&] { return staged = true; }),
            accept);
        QCOMPARE(laidOutWhenAsked, 0);
        QVERIFY(!stagedWhenAsked);
        QCOMPARE(staged, accept);
        QCOMPARE(QFileInfo(pdf).size() > 0, accept);
    }

    // The window's close gives its report back.
    void closingTheWindowReleasesTheReport()
    {
        QWidget window;
        auto* viewer = new ReportViewer(&window);
        ShowCrystalReport(templatePath, "", dataPath, viewer, "0");
        QVERIFY(viewer->reportSource());
        std::weak_ptr<report::Report> held = viewer->reportSource();
        window.show();
        window.close();
        QVERIFY(!viewer->reportSource());
        QVERIFY(held.expired());
    }

    void missingTemplateShowsAnErrorInTheViewer()
    {
        ReportViewer viewer;
        ShowCrystalReport(Home("NoSuch.rpt"), "", dataPath, &viewer, "1");
        QVERIFY(!viewer.reportSource());
        QVERIFY(viewer.errorText().contains("NoSuch.rpt"));
        QCOMPARE(viewer.zoomPercent(), 90);
    }
};

TAVELLE_TEST_MAIN(TestReportView)
#include "tst_reportview.moc"
