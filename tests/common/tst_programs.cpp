/*
 * Tests the helpers that cut a path to its folder, open or print a document, find the PDF reader,
 * work on windows by handle and show another program's output inside a form. Launches are read
 * back from a launcher::Recording, while the shell tests start a real printf and wait for its
 * text. Windows are plain widgets turned into handles by Window::HandleOf, and a panel is found
 * again by its caption through ShellPanel. Settings that outlast a test, such as the default
 * printer, are global, so their order matters.
 */
#include "installation.h"
#include "launcher.h"
#include "modPrograms.h"
#include "printchoice.h"
#include "testenv.h"
#include "vberror.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

class TestPrograms : public QObject {
    Q_OBJECT

    static QString panelText(QWidget* panel)
    {
        // The panel must own a QPlainTextEdit with the object name txtOutput, as the pointer found
        // is used at once.
        return panel->findChild<QPlainTextEdit*>("txtOutput")->toPlainText();
    }

private Q_SLOTS:
    void folderOfPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("backslashes") << R"(C:\Data\Invoice.mdb)"
                                     << R"(C:\Data)";
        // The result stops before the last separator, so a file in the root gives "C:" without its
        // backslash.
        QTest::newRow("drive root") << R"(C:\Invoice.mdb)"
                                    << "C:";
        QTest::newRow("slashes kept") << "C:/Data/Invoice.mdb"
                                      << "C:/Data";
        QTest::newRow("no separator") << "Invoice.mdb"
                                      << "";
        // A separator at position 0 leaves nothing before it, the same answer as for a bare file
        // name.
        QTest::newRow("only a leading one") << R"(\Invoice.mdb)"
                                            << "";
        QTest::newRow("linux path") << "/opt/tavelle/Temp Files/a.pdf"
                                    << "/opt/tavelle/Temp Files";
    }
    void folderOfPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(GetFolderOfPath(path), folder);
    }

    void printVerbGoesToLpWithTheFileAsOneArgument()
    {
        // The blanks and the semicolon would split or end a shell command; here the path has to
        // arrive as a single list element.
        const QString pdf = testenv::Dir() + "/Invoice 12; rm -rf ~.pdf";
        QVERIFY(testenv::WriteFile(pdf, "%PDF-1.4"));
        SetDefaultPrinterName("Office");
        launcher::Recording recording;
        OpenDocument(pdf, nullptr, "print");
        OpenDocument("/tmp/Invoice 13.pdf", nullptr, "open");
        // Reset before the first comparison, because a failing QCOMPARE returns at once and would
        // leave "Office" set for later tests.
        SetDefaultPrinterName(std::nullopt);
        const auto launches = recording.launches();
        QCOMPARE(launches.size(), 2);
        QCOMPARE(launches[0].program, "lp");
        // The "--" ends the options, so a path that begins with a dash is still taken as a file.
        QCOMPARE(launches[0].arguments, QStringList({ "-d", "Office", "-n", "1", "--", pdf }));
        QVERIFY(launches[1].program.isEmpty());
        QCOMPARE(launches[1].document.toLocalFile(), "/tmp/Invoice 13.pdf");
    }

    void pdfReaderPath()
    {
        const QString reader = testenv::Dir() + "/reader";
        QFile file(reader);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        file.close();
        installation::SetValue("Installation", "PdfReader", reader);
        QCOMPARE(GetPdfReaderPath(), reader);
    }

    void windowWithoutHandle()
    {
        Window window;
        QCOMPARE(window.GetText(), QString());
        QCOMPARE(window.GetWindowClassName(), QString());
        QCOMPARE(window.SetWindowParent(window.DesktopWindow()), quintptr(0));
    }

    void windowOperations()
    {
        QWidget parent;
        // 300 characters go in and 255 come out of GetText below.
        parent.setWindowTitle(QString(300, 'x'));
        // Creation order is sibling order, so the first child is followed by the second and the
        // second by 0.
        auto* first = new QWidget(&parent);
        auto* second = new QWidget(&parent);
        QWidget loose;
        Window window;
        window.hwnd = Window::HandleOf(&parent);
        QCOMPARE(window.GetText().size(), 255);
        QCOMPARE(window.GetWindowClassName(), "QWidget");
        QCOMPARE(window.GetChildWindow(window.hwnd), Window::HandleOf(first));
        QCOMPARE(window.NextWindow(Window::HandleOf(first)), Window::HandleOf(second));
        QCOMPARE(window.NextWindow(Window::HandleOf(second)), quintptr(0));
        window.hwnd = Window::HandleOf(&loose);
        // The return value is the former parent; a top-level widget's is the desktop window.
        QCOMPARE(window.SetWindowParent(Window::HandleOf(&parent)), window.DesktopWindow());
        QCOMPARE(loose.parentWidget(), &parent);
        loose.setParent(nullptr);
    }

    void shellIntoFormShowsTheProgramsLinesInThePanel()
    {
        QWidget parent;
        new QVBoxLayout(&parent);
        ShellIntoForm(&parent, "printf", { "one\\ntwo words\\n" }, "Pellmark SMTP Setup", 4);
        QWidget* panel = ShellPanel("Pellmark SMTP Setup");
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), &parent);
        // The output arrives after ShellIntoForm has returned, so the comparison is retried. The
        // last line break is not in the panel's text.
        QTRY_COMPARE(panelText(panel), "one\ntwo words");
    }

    void shellIntoFormWithAnUnknownStyleStartsNothingButPullsInTheWindow()
    {
        QWidget first, second;
        ShellIntoForm(&first, "printf", { "x\\n" }, "Pulled", 5);
        QWidget* panel = ShellPanel("Pulled");
        QTRY_COMPARE(panelText(panel), "x");
        // Style 7 must not try the program: a name that cannot start would raise, as the next test
        // shows for style 0.
        ShellIntoForm(&second, "no-such-program-anywhere", {}, "Pulled", 7);
        QCOMPARE(ShellPanel("Pulled"), panel);
        QCOMPARE(panel->parentWidget(), &second);
        // No window has this caption: nothing happens, nothing is reported.
        ShellIntoForm(&second, "printf", {}, "Nobody", 7);
        QVERIFY(!ShellPanel("Nobody"));
        panel->setParent(nullptr);
        delete panel;
    }

    void shellIntoFormRaisesWhenTheProgramCannotStart()
    {
        QWidget parent;
        QVERIFY_THROWS_EXCEPTION(
            VbError, ShellIntoForm(&parent, "/no/such/program", {}, "Missing", 0));
        QVERIFY(!ShellPanel("Missing"));
    }
};

TAVELLE_TEST_MAIN(TestPrograms)
#include "tst_programs.moc"
