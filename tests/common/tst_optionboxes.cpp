#include "optionboxes.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QLineEdit>

// A stand-in options window with the boxes these reads name.
static QWidget* NewOptions()
{
    auto* window = new QWidget;
    auto box = [window](const char* name, const char* text) {
        auto* edit = new QLineEdit(QString::fromLatin1(text), window);
        edit->setObjectName(QLatin1String(name));
    };
    box("txtCurrencySymbol", "EUR");
    box("txtLocationDB", "branch");
    box("txtFontSize", "12");
    box("txtGridRowHeight", "360");
    box("txtCompanyHashID", "instance-7");
    return window;
}

class TestOptionBoxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { UnloadWindow("frmOptions"); }

    // A read that is no reason to load the settings leaves the window unloaded and gives
    // what is missing; once the window is loaded it reads the live box like any other.
    void ifLoadedReadsOnlyALoadedWindow()
    {
        RegisterWindow("frmOptions", NewOptions);
        QCOMPARE(option::CurrencySymbol("$", option::Reach::IfLoaded), "$");
        QCOMPARE(option::LocationDB("company", option::Reach::IfLoaded), "company");
        QCOMPARE(option::FontSize(option::Reach::IfLoaded), 10.0);
        QCOMPARE(option::GridRowHeight(option::Reach::IfLoaded), 300.0);
        QVERIFY2(!LoadedWindow("frmOptions"), "an IfLoaded read loaded the options window");

        QCOMPARE(option::CurrencySymbol("$"), "EUR");
        QVERIFY(LoadedWindow("frmOptions"));
        QCOMPARE(option::CurrencySymbol("$", option::Reach::IfLoaded), "EUR");
        QCOMPARE(option::LocationDB("company", option::Reach::IfLoaded), "branch");
        QCOMPARE(option::FontSize(option::Reach::IfLoaded), 12.0);
        QCOMPARE(option::GridRowHeight(option::Reach::IfLoaded), 360.0);

        auto* symbol = LoadedWindow("frmOptions")->findChild<QLineEdit*>("txtCurrencySymbol");
        symbol->setText("CHF");
        QCOMPARE(option::CurrencySymbol("$", option::Reach::IfLoaded), "CHF");
    }

    void instanceIdFromTheWindow()
    {
        RegisterWindow("frmOptions", NewOptions);
        QCOMPARE(option::CompanyHashID(), "instance-7");
        LoadedWindow("frmOptions")->findChild<QLineEdit*>("txtCompanyHashID")->clear();
        QCOMPARE(option::CompanyHashID(), QString());
    }
};

TAVELLE_TEST_MAIN(TestOptionBoxes)
#include "tst_optionboxes.moc"
