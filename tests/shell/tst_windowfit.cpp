// The windows a new user meets, on a 1280x800 screen: none runs past the screen, no
// caption, heading or tab is cut. With TAVELLE_SCREENS set to a folder the windows are
// also saved there as PNG files (run under Xvfb for the documentation's pictures).
#include "dataservicefixture.h"
#include "frmAddAccount.h"
#include "frmEditReservations.h"
#include "frmLogin.h"
#include "frmOptions.h"
#include "globals.h"
#include "installation.h"
#include "mdiMainMenu.h"
#include "modCompanySetup.h"
#include "modLogin.h"
#include "modRegistry.h"
#include "modTQOnline.h"
#include "modUserRights.h"
#include "modaldriver.h"
#include "msgbox.h"
#include "testenv.h"
#include "usersettings.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

const QSize kScreen(1280, 800);

QString Plain(QString text)
{
    return text.remove(QRegularExpression("&(?!&)"));
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// The texts a user would see cut: wider than the room the window gives them.
QStringList CutCaptions(QWidget* window)
{
    QStringList cut;
    const auto visible = [window](const QWidget* w) {
        return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0;
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!visible(label) || label->text().isEmpty() || label->wordWrap()
            || Qt::mightBeRichText(label->text()) || !label->pixmap().isNull())
            continue;
        const int needed = label->fontMetrics().horizontalAdvance(Plain(label->text()));
        if (needed > label->contentsRect().width())
            cut << NameOf(label) + ": " + label->text();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!visible(button) || button->text().isEmpty())
            continue;
        // A check box needs its box beside the text; a push button only room for the text.
        const bool check = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        const int needed = check
            ? button->sizeHint().width()
            : button->fontMetrics().horizontalAdvance(Plain(button->text())) + 4;
        if (needed > button->width() + 1)
            cut << NameOf(button) + ": " + button->text();
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (visible(group) && !group->title().isEmpty()
            && group->fontMetrics().horizontalAdvance(Plain(group->title())) + 16 > group->width())
            cut << NameOf(group) + ": " + group->title();
    }
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!visible(bar))
            continue;
        int needed = 0;
        for (int i = 0; i < bar->count(); ++i) {
            needed += bar->tabRect(i).width();
            if (bar->fontMetrics().horizontalAdvance(Plain(bar->tabText(i))) + 12
                > bar->tabRect(i).width())
                cut << NameOf(bar->parentWidget()) + " tab: " + bar->tabText(i);
        }
        // Tabs wider than their bar are reached only through scroll arrows.
        if (needed > bar->width())
            cut << NameOf(bar->parentWidget()) + ": tabs need " + QString::number(needed);
    }
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!visible(header) || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
                continue;
            const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
            QFont bold = header->font();
            bold.setBold(true);
            if (QFontMetrics(bold).horizontalAdvance(text) + 6 > header->sectionSize(c))
                cut << NameOf(header->parentWidget()) + " heading: " + text;
        }
    }
    if (window->isWindow()) {
        const int titleRoom = window->width() - 120; // the title bar's buttons
        if (window->fontMetrics().horizontalAdvance(window->windowTitle()) > titleRoom)
            cut << "title: " + window->windowTitle();
    }
    return cut;
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    mdiMainMenu* m_main = nullptr;

    void check(QWidget* window, const QString& file)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window->window()));
        QTest::qWait(50);
        const QWidget* top = window->window();
        QVERIFY2(top->frameGeometry().width() <= kScreen.width()
                && top->frameGeometry().height() <= kScreen.height(),
            qPrintable(QString("%1 is %2x%3")
                           .arg(file)
                           .arg(top->frameGeometry().width())
                           .arg(top->frameGeometry().height())));
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            const QRect area = m_main->mdiArea->viewport()->rect();
            QVERIFY2(area.contains(frame->geometry()),
                qPrintable(QString("%1 runs out of the main window").arg(file)));
        }
        if (const QString dir = qEnvironmentVariable("TAVELLE_SCREENS"); !dir.isEmpty())
            QVERIFY(window->window()->grab().save(QDir(dir).filePath(file + ".png")));
        const QStringList cut = CutCaptions(window->window());
        QVERIFY2(cut.isEmpty(), qPrintable(file + ": " + cut.join("; ")));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        SetProgramEnd([] {});
        installation::SetValue("Installation", "PdfReader", "/bin/true");
        installation::SetValue("Installation", "PasswordIterations", 1000);
        SaveSetting("Tavelle Quorvik", "Settings", "LastAutoUpdate",
            QDate::currentDate().toString("M/d/yyyy"));
        SaveSetting("Tavelle Quorvik", "Settings", "Show Tips at Startup", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "ShowOverview", "False");
        SaveSetting("Tavelle Quorvik", "Settings", "SystemMessages", "0");
        RegisterShellWindows();

        // A first start as the README has it: the notice, then ADMIN with its password.
        m_main = new mdiMainMenu;
        m_main->resize(kScreen.width() - 40, kScreen.height() - 60);
        AcceptModalNamed("frmSplash");
        QVERIFY(m_main->MDIForm_Load());
        msgbox::QueueAnswer(vbOK);
        QStringList loginCut { "no login window" };
        SetModalRunner([&loginCut](QDialog& dialog) {
            auto* login = qobject_cast<frmLogin*>(&dialog);
            if (!login)
                return;
            // The login window's own title must be whole too.
            dialog.show();
            loginCut = CutCaptions(&dialog);
            login->txtUserName->setText("ADMIN");
            login->txtPassword->setText(installation::Setting("InitialAdminPassword"));
            login->cmdOK->click();
        });
        m_main->show();
        m_main->MDIForm_Activate();
        SetModalRunner({});
        QCOMPARE(gstrUserID, QString("ADMIN"));
        QVERIFY2(loginCut.isEmpty(), qPrintable("login: " + loginCut.join("; ")));
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Accounts (AccountID, FirstName, LastName, ActiveYN) VALUES "
            "('AC100', 'Acme Travel', 'Smith', 'Y')");
        ExecuteOnlineSQL(gstrCompanyID,
            "INSERT INTO Reservations (ID, EventDate, AccountID, txtPickupTime1, "
            "UserDefinedRef11) VALUES (1, Date(), 'AC100', '09:00', 'Booked')");
    }

    void cleanupTestCase()
    {
        UnloadAllWindows();
        delete m_main;
    }

    void mainWindow() { check(m_main, "mainwindow"); }

    void customerList()
    {
        QWidget* list = ShowWindow("frmAccounts");
        QVERIFY(list);
        check(list, "customerlist");
        // On a 1000-pixel screen the list can still be made to fit: its body scrolls.
        QVERIFY(list->minimumSizeHint().width() < 1000);
        QVERIFY(list->minimumSize().width() < 1000);
        list->close();
    }

    void accountEditor()
    {
        gstrAccountEditMode = "U";
        gstrAccountID = "AC100";
        gstrAccountFirstName = "Acme Travel";
        gstrAccountLastName = "Smith";
        auto* editor = qobject_cast<frmAddAccount*>(LoadWindow("frmAddAccount"));
        QVERIFY(editor);
        editor->show();
        check(editor, "accounteditor");
        editor->close();
    }

    void reservationList()
    {
        QWidget* list = ShowWindow("frmBrowseReservations");
        QVERIFY(list);
        check(list, "reservationlist");
        list->close();
    }

    void reservationEditor()
    {
        frmEditReservations::lngReserv = 1;
        frmEditReservations editor;
        editor.show();
        check(&editor, "reservationeditor");
        editor.SSTab1->setCurrentIndex(1);
        check(&editor, "reservationeditor-2");
    }

    void optionsWindow()
    {
        frmOptions& options = Options();
        options.show();
        for (int tab = 0; tab < options.SSTab1->count(); ++tab) {
            options.SSTab1->setCurrentIndex(tab);
            check(&options, tab == 0 ? QString("options") : QString("options-%1").arg(tab + 1));
        }
        options.hide();
    }
};

static int WindowFitMain(int argc, char** argv)
{
    testenv::Init();
    // The screen of the smallest office display, offscreen as in every test.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"offscreen") {
        const QString config = testenv::Dir() + "/screen.json";
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280,
                "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestWindowFit tc;
    return QTest::qExec(&tc, argc, argv);
}
TAVELLE_TEST_ENTRY(WindowFitMain)

#include "tst_windowfit.moc"
