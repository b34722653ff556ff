#include "modaldriver.h"
#include "printdialog.h"
#include "testenv.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

// The print dialog as a clerk meets it without a default printer: Print to File offered
// whole, into a file named after the report, never one print.pdf in the home folder.
class TestPrintDialog : public QObject {
    Q_OBJECT

    // What the dialog shows: its file box and its printer list, read then cancelled.
    struct Shown {
        QString file;
        QStringList printers;
        bool printersWhole = false;
    };
    Shown open(QPrinter& printer, QWidget* parent)
    {
        Shown shown;
        OnNextModal([&shown](QDialog* dialog) {
            if (auto* file = dialog->findChild<QLineEdit*>("filename"))
                shown.file = file->text();
            if (auto* list = dialog->findChild<QComboBox*>("printers")) {
                shown.printersWhole = true;
                for (int i = 0; i < list->count(); ++i) {
                    shown.printers << list->itemText(i);
                    shown.printersWhole = shown.printersWhole
                        && list->sizeHint().width()
                            > list->fontMetrics().horizontalAdvance(list->itemText(i));
                }
            }
            dialog->reject();
        });
        ExecPrintDialog(printer, parent, "Print: no default printer");
        return shown;
    }

private Q_SLOTS:
    void defaultFileIsNamedAfterTheReport_data()
    {
        QTest::addColumn<QString>("docName");
        QTest::addColumn<QString>("windowTitle");
        QTest::addColumn<QString>("file");
        QTest::newRow("document name") << "Run Sheet" << "Tavelle" << "Run Sheet.pdf";
        QTest::newRow("window's title") << "" << "Trip Sheet 12/05" << "Trip Sheet 12_05.pdf";
        QTest::newRow("neither") << "" << "" << "Print.pdf";
    }
    // A report pane inside the main window: Print to File is named by the pane's own title,
    // never by the main window's.
    void paneInsideTheMainWindowNamesItsPrint()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        QWidget main;
        main.setWindowTitle("Tavelle Quorvik - v.1.0");
        auto* pane = new QWidget(&main);
        pane->setWindowTitle("Farm-Out Report By Vendor");
        auto* viewer = new QWidget(pane);
        QPrinter printer;
        QCOMPARE(QFileInfo(open(printer, viewer).file).fileName(),
            QString("Farm-Out Report By Vendor.pdf"));
    }
    void defaultFileIsNamedAfterTheReport()
    {
        QFETCH(QString, docName);
        QFETCH(QString, windowTitle);
        QFETCH(QString, file);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        QWidget window;
        window.setWindowTitle(windowTitle);
        QPrinter printer;
        printer.setDocName(docName);
        const Shown shown = open(printer, &window);
        QCOMPARE(QFileInfo(shown.file).fileName(), file);
        QCOMPARE(QFileInfo(shown.file).absolutePath(), QFileInfo(documents).absoluteFilePath());
        QVERIFY2(shown.printersWhole, qPrintable(shown.printers.join(", ")));
        // A file the caller chose stays.
        QPrinter chosen;
        chosen.setOutputFileName(testenv::Dir() + "/mine.pdf");
        QCOMPARE(open(chosen, &window).file, testenv::Dir() + "/mine.pdf");
    }
};

TAVELLE_TEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
