/*
 * Checks the look-up functions behind accounts and passengers: card numbers and vault queries, map
 * pages, splitting of addresses, and passenger data. One company is filled with a few accounts and
 * passengers at the start, and most tests only read them, each through a table of inputs and
 * expected results. Calls to the card software and launches of the browser are recorded, so a test
 * can also show that none was made. The processor chosen in the options decides whether the vault
 * is asked at all; init() sets it back to "(None)" and empties the record of calls before each
 * test.
 */
#include "cardprocessor.h"
#include "companyfixture.h"
#include "companystatements.h"
#include "globals.h"
#include "installation.h"
#include "launcher.h"
#include "modAccounts.h"
#include "modTQOnline.h"
#include "testenv.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Stands in for the options window with the three fields these look-ups read, found by object
// name. The first item added to the combo box becomes the current one, so it starts on "(None)".
QWidget* LookupOptions()
{
    auto* options = new QWidget;
    auto* processor = new QComboBox(options);
    processor->setObjectName("cboMerchantProcessor");
    processor->addItems({ "(None)", "X-Charge" });
    (new QLineEdit("IP|127.0.0.1|26", options))->setObjectName("txtXChargeLocalTran");
    (new QLineEdit("Toronto", options))->setObjectName("txtBaseCity");
    return options;
}

// The combo box is not editable, so setCurrentText() selects only a text already in its list. Any
// other name would leave the previous processor chosen without a word.
void SetLookupProcessor(const QString& name)
{
    LoadWindow("frmOptions")->findChild<QComboBox*>("cboMerchantProcessor")->setCurrentText(name);
}

// The values go into the statement as given, so a caller has to double any apostrophe. Note the
// order: the vault reference comes before the card type in the parameters but after it in the
// statement.
void AddLookupAccount(
    const QString& id, const QString& address, const QString& vaultId, const QString& cardType)
{
    Run("INSERT INTO Accounts (AccountID, LastName, FirstName, Address, City, Province, "
        "PostalCode, Country, CreditCardType, CCVaultAccountID) VALUES ('"
        + id + "', '', 'Acme', '" + address + "', 'Toronto', 'ON', 'M5V 1A1', 'Canada', '"
        + cardType + "', '" + vaultId + "')");
}

// Phone, employee number and cost centre are built from the id, so a result shows which passenger
// it came from: id 1 gives 555-1, E1 and CC1. Names must come with apostrophes already doubled, as
// in O''Neil.
void AddPassenger(const QString& id, const QString& company, const QString& last,
    const QString& first, const QString& notes)
{
    Run("INSERT INTO PassPickupLocation (PassengerID, Company, LastName, FirstName, Telephone, "
        "UserDefinedRef1, UserDefinedRef2, UserDefinedRef7, UserDefinedRef8, Notes) VALUES ('"
        + id + "', '" + company + "', '" + last + "', '" + first + "', '555-" + id
        + "', '95.00', '4.50', 'E" + id + "', 'CC" + id + "', '" + notes + "')");
}

} // namespace

// Card, map and passenger look-ups.
class TestAccountLookups : public QObject {
    Q_OBJECT
    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StartCompany(service));
        // Message 134 is the word that marks an address as having no map, and 317 is the text
        // handed to the card software; both are compared below.
        SetMessages({
            { 134, "AIRPORT" },
            { 317, "Reading Credit Card Info..." },
        });
        RegisterWindow("frmOptions", LookupOptions);
        installation::SetValue("Installation", "MapSite", "https://maps.example.com/");
        // Starts from empty tables so that the look-ups can find only the rows added here.
        Run("DELETE FROM Accounts");
        Run("DELETE FROM PassPickupLocation");
        // Both accounts have a reference too short for the vault. They differ in card type, which
        // decides what is displayed, and in address, which decides whether there is a map.
        AddLookupAccount("NOCARD", "1 King St", "X", "");
        AddLookupAccount("TYPEONLY", "Airport", "X", "ABCD");
        AddPassenger("1", "ACME", "Smith", "John", "Needs a child seat");
        AddPassenger("2", "OTHER", "O''Neil", "Mary", "  ");
        // A passenger without a first name, needed for the look-up of "Doe" with no comma.
        AddPassenger("3", "ACME", "Doe", "", "");
    }

    void init()
    {
        SetLookupProcessor("(None)");
        cardprocessor::ClearCalls();
    }

    // In the valid number every second digit from the right is doubled: 8 + 7 x 2 for the doubled
    // digits and 8 x 1 for the rest make 30, a multiple of 10. With a last digit of 2 the sum is
    // 31 and the number fails. An empty or blank entry counts as valid, but one of dashes alone
    // does not.
    void cardNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("valid") << "4111111111111111" << true << "4111 1111 1111 1111 ";
        QTest::newRow("last digit changed")
            << "4111111111111112" << false << "4111 1111 1111 1112 ";
        QTest::newRow("blanks") << "4111 1111 1111 1111" << true << "4111 1111 1111 1111 ";
        QTest::newRow("dashes") << "5555-5555-5555-4444" << true << "5555 5555 5555 4444 ";
        QTest::newRow("slashes") << "3782/822463/10005" << true << "3782 8224 6310 005";
        QTest::newRow("dots and backslashes group, do not validate")
            << "4111.1111\\1111.1111" << false << "4111 1111 1111 1111 ";
        QTest::newRow("21 digits")
            << "100000000000000000008" << false << "1000 0000 0000 0000 0000 8";
        QTest::newRow("20 digits, check digit ok")
            << "00000000000000000000" << true << "0000 0000 0000 0000 0000 ";
        QTest::newRow("letters") << "4111abcd11111111" << false << "4111 abcd 1111 1111 ";
        QTest::newRow("dashes only") << "----" << false << "";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("blank") << "   " << true << "";
    }
    // Formatting does not depend on validity. Each full group of four is followed by a blank, also
    // the last one, so 16 digits end in a blank while the 15 of 3782 8224 6310 005 do not.
    void cardNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QFETCH(QString, grouped);
        QCOMPARE(IsValidCardNumber(number), valid);
        QCOMPARE(FormatCardNumber(number), grouped);
    }

    // Three results are kept apart: "####" for an account with a card type, a single blank for one
    // without, and an empty text when there is no such account or the vault gives nothing.
    void accountCardText()
    {
        QCOMPARE(GetAccountCardDisplay("TYPEONLY"), QString("####"));
        QCOMPARE(GetAccountCardDisplay("NOCARD"), QString(" "));
        QCOMPARE(GetAccountCardDisplay("NOBODY"), QString(""));
        // A long reference the vault does not know: empty, and only with the card software.
        Run("INSERT INTO Accounts (AccountID, CCVaultAccountID) VALUES ('LOST', "
            "'V000000000000077')");
        QCOMPARE(GetAccountCardDisplay("LOST"), QString(""));
        QVERIFY(cardprocessor::Calls().isEmpty());
        // The same look-up again, now with the card software chosen: the text stays empty, but
        // this time one call is recorded.
        SetLookupProcessor("X-Charge");
        QCOMPARE(GetAccountCardDisplay("LOST"), QString(""));
        QCOMPARE(cardprocessor::Calls().size(), 1);
        // Mode 1 asks without the progress window.
        QCOMPARE(cardprocessor::Calls().first().arguments.mid(1, 6),
            QStringList({ "IP|127.0.0.1|26", "Reading Credit Card Info...", "False", "False",
                "V000000000000077", " " }));
    }

    // A reference of 10 characters is too short to be asked about, and another processor prevents
    // the call even for one of 16. Only the last row reaches the card software, which answers with
    // an error.
    void vaultQueryLeavesValuesAlone_data()
    {
        QTest::addColumn<QString>("processor");
        QTest::addColumn<QString>("vaultId");
        QTest::newRow("ten characters") << "X-Charge"
                                        << "V123456789";
        QTest::newRow("not X-Charge") << "(None)"
                                      << "V123456789012345";
        QTest::newRow("vault error") << "X-Charge"
                                     << "V123456789012345";
    }
    void vaultQueryLeavesValuesAlone()
    {
        QFETCH(QString, processor);
        QFETCH(QString, vaultId);
        SetLookupProcessor(processor);
        // The starting letters are markers. Joined in the order number, expiry, type they read
        // "net", so a single overwritten value would break the comparison.
        QString number = "n", expiry = "e", type = "t";
        qint32 handle = 3;
        QueryCardVault(vaultId, number, expiry, type, handle, 0);
        QCOMPARE(number + expiry + type, QString("net"));
        QCOMPARE(int(cardprocessor::Calls().size()),
            QString(QTest::currentDataTag()) == "vault error" ? 1 : 0);
    }

    // The page's argument is address, city, province and country joined by commas and then
    // encoded, so a comma appears as %2C. In the second row "#5;" becomes "5", while & turns into
    // %26, + into %2B, = into %3D and the apostrophe into %27. The postal code passed to ShowMap()
    // is not part of it.
    void mapPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << "1 King St"
                               << "https://maps.example.com/default.aspx?where1="
                                  "1%20King%20St%2CToronto%2CON%2CCanada";
        QTest::newRow("# and ; removed, the rest encoded")
            << "12 Bay & Main #5; Unit+2=B's"
            << "https://maps.example.com/default.aspx?where1="
               "12%20Bay%20%26%20Main%205%20Unit%2B2%3DB%27s%2CToronto%2CON%2CCanada";
    }
    void mapPage()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        // Has to exist before ShowMap() is called, since the launch is read back from it.
        launcher::Recording recording;
        QVERIFY(ShowMap(address, "Toronto", "ON", "M5V 1A1", "Canada"));
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches().first().document.toString(QUrl::FullyEncoded), url);
        QCOMPARE(MapPageUrl(address, "Toronto", "ON", "Canada").toString(QUrl::FullyEncoded), url);
    }

    // Addresses are trimmed before they are judged, so blanks alone count as empty and " AIRPORT "
    // is recognised as the word from message 134.
    void noMapFor_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("airport word") << " AIRPORT ";
    }
    void noMapFor()
    {
        QFETCH(QString, address);
        launcher::Recording recording;
        QVERIFY(!ShowMap(address, "Toronto", "ON", "", "Canada"));
        QVERIFY(recording.launches().isEmpty());
    }

    // Takes the address from the stored account. "Airport" is refused although the message has it
    // in capitals, so the comparison ignores case; an unknown account gives no map either. Of the
    // three calls only the first may launch a page.
    void accountMap()
    {
        launcher::Recording recording;
        QVERIFY(ShowAccountMap("NOCARD"));
        QVERIFY(!ShowAccountMap("TYPEONLY")); // address "Airport"
        QVERIFY(!ShowAccountMap("NOBODY"));
        QCOMPARE(recording.launches().size(), 1);
        QCOMPARE(recording.launches().first().document.toString(QUrl::FullyEncoded),
            QString("https://maps.example.com/default.aspx?where1="
                    "1%20King%20St%2CToronto%2CON%2CCanada"));
    }

    // The text is cut at the first comma and both parts are trimmed, so a second comma stays in
    // the second part: "Ottawa, ON". Without a comma the second part is the base city from the
    // options.
    void splitCityProvince_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("street, city") << " 1 King St ,  Ottawa "
                                      << "1 King St"
                                      << "Ottawa";
        QTest::newRow("no comma: base city") << " 1 King St "
                                             << "1 King St"
                                             << "Toronto";
        QTest::newRow("two commas") << "1 King St, Ottawa, ON"
                                    << "1 King St"
                                    << "Ottawa, ON";
    }
    void splitCityProvince()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString a = "x", b = "y";
        SplitCityProvince(text, a, b);
        QCOMPARE(a, first);
        QCOMPARE(b, second);
    }

    // Names are brought into the form "Last, First" with one blank after the comma, but keep the
    // case they were typed in; the search itself ignores case. "Doe" becomes "Doe, " and finds the
    // passenger with no first name. An account of "N/A" or blanks places no limit on the search.
    void passengerExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<bool>("exists");
        QTest::newRow("no blank after comma") << "Smith,John"
                                              << "ACME"
                                              << "Smith, John" << true;
        QTest::newRow("other case") << "SMITH,   john"
                                    << "ACME"
                                    << "SMITH, john" << true;
        QTest::newRow("other account") << "Smith, John"
                                       << "OTHER"
                                       << "Smith, John" << false;
        QTest::newRow("N/A matches any account") << "Smith, John"
                                                 << "N/A"
                                                 << "Smith, John" << true;
        QTest::newRow("empty account") << "smith, john"
                                       << "  "
                                       << "smith, john" << true;
        QTest::newRow("no comma") << "  Doe  "
                                  << "ACME"
                                  << "Doe, " << true;
        QTest::newRow("apostrophe") << "o'neil,MARY"
                                    << ""
                                    << "o'neil, MARY" << true;
        QTest::newRow("nobody") << "Nobody"
                                << ""
                                << "Nobody, " << false;
    }
    // PassengerExists() changes the name it is given, so the second comparison reads the rewritten
    // text. This happens for unknown names too: "Nobody" comes back as "Nobody, ".
    void passengerExists()
    {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, normalised);
        QFETCH(bool, exists);
        QCOMPARE(PassengerExists(name, account), exists);
        QCOMPARE(name, normalised);
    }

    void passengerNotesAndDetails()
    {
        // Notes are prefixed with the name and closed with "; ". Notes made of blanks give an
        // empty text, the same as an unknown passenger.
        QCOMPARE(GetPassengerNotes("Smith, John"), QString("Smith, John: Needs a child seat; "));
        QCOMPARE(GetPassengerNotes("O'Neil, Mary"), QString()); // blank notes
        QCOMPARE(GetPassengerNotes("Nobody, "), QString());

        // Each field starts with a letter of its own. Unchanged, they join to "ecprt", which shows
        // that an unknown passenger leaves every field as it was.
        QLineEdit employee("e"), centre("c"), phone("p"), rate("r"), toll("t");
        FillPassengerDetails("Nobody, ", &employee, &centre, &phone, &rate, &toll);
        QCOMPARE(employee.text() + centre.text() + phone.text() + rate.text() + toll.text(),
            QString("ecprt"));
        FillPassengerDetails("Smith, John", &employee, &centre, &phone, &rate, &toll);
        QCOMPARE(phone.text(), QString("555-1"));
        QCOMPARE(employee.text(), QString("E1"));
        QCOMPARE(centre.text(), QString("CC1"));
        QCOMPARE(rate.text(), QString("95.00"));
        QCOMPARE(toll.text(), QString("4.50"));
        // A null pointer means that the caller has no such field; the others are still filled.
        FillPassengerDetails("O'Neil, Mary", nullptr, nullptr, &phone, nullptr, nullptr);
        QCOMPARE(phone.text(), QString("555-2"));
    }

    // Whole records are read by id, with rows and columns counted from 1. The same result object
    // is used again for an id that does not exist, so it must report no rows and not keep the
    // earlier record.
    void wholeRows()
    {
        QueryResult passenger;
        GetPassenger(passenger, "1");
        QCOMPARE(passenger.Columns(), 34);
        QCOMPARE(passenger(1, 3), QString("Smith"));
        GetPassenger(passenger, "99");
        QVERIFY(passenger.IsNoRows());

        Run("DELETE FROM VendorMaster");
        Run("INSERT INTO VendorMaster (VendorID, LastName, FirstName) VALUES ('D''1', 'Lee', "
            "'Ann')");
        QueryResult vendor;
        // The id is passed as it reads, with one apostrophe; GetVendor() has to quote it itself,
        // unlike the INSERT above, where it is doubled by hand.
        GetVendor(vendor, "D'1");
        QCOMPARE(vendor(1, 1), QString("D'1"));
        QCOMPARE(vendor(1, 3), QString("Lee"));
        GetVendor(vendor, "D2");
        QVERIFY(vendor.IsNoRows());
    }
};

// As the class with Q_OBJECT is declared in this source file, its moc output is included below it.
TAVELLE_TEST_MAIN(TestAccountLookups)
#include "tst_accountlookups.moc"
