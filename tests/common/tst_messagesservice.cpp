/*
 * Runs the message and status loaders against a started data service. initTestCase starts the
 * service and sets the company and language globals; each test then calls a loader and looks at
 * the global lists it fills. The restart test stops the service, edits its database file directly
 * and starts it again on the same folder.
 */
#include "dataservicefixture.h"
#include "globals.h"
#include "modMessages.h"
#include "modTQOnline.h"
#include "sqlitedb.h"
#include "testenv.h"
#include "translationseed.h"

// The loaders read the shared "Translation" database that the data service seeds from
// the shipped rows, so the program starts with every text in place.
class TestMessagesService : public QObject {
    Q_OBJECT

    DataServiceFixture service;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(service.start());
        gstrCompanyID = service.createCompany();
        gstrLanguage = "English";
    }

    void messagesMatchTheShippedRows()
    {
        LoadMessages();
        // A size above 300 means the table reaches at least number 300; the loop below compares
        // the single texts.
        QVERIFY2(gastrMessages.size() > 300, qPrintable(QString::number(gastrMessages.size())));
        const auto rows = ShippedTranslationRows();
        int checked = 0;
        for (const auto& row : rows) {
            if (row.formName != "MSGBOX" || row.language != "English")
                continue;
            QCOMPARE(MessageText(row.sourceField.toInt()), row.translatedText);
            ++checked;
        }
        // Guards against a filter that skips the rows and so compares nothing.
        QVERIFY(checked > 300);
    }

    void statusesLoad()
    {
        LoadReservationStatuses();
        QVERIFY(!gastrStatusTexts.isEmpty());
        // A list of the right length may still hold blank slots alone, so one real text is
        // required.
        QVERIFY(std::any_of(gastrStatusTexts.cbegin(), gastrStatusTexts.cend(), [](const QString& s) { return !s.isEmpty(); }));
    }

    // A restart over an older shared database adds the texts it lacks and keeps its own.
    void restartAddsMissingRows()
    {
        // The service is stopped before its file is edited, and the inner block ends the direct
        // connection before the service starts again.
        service.stop();
        {
            SqliteDb db;
            QVERIFY(db.open(service.dataDir() + "/Translation.db"));
            // Number 21 is the missing text and 22 the locally changed one. The change to 22 stays
            // in the database, so a comparison with every shipped row has to run earlier; Qt Test
            // runs the slots in the order of declaration.
            QVERIFY(db.exec("DELETE FROM Translations WHERE FormName = 'MSGBOX' AND "
                            "SourceField = '21'; UPDATE Translations SET TranslatedText = 'Mine' "
                            "WHERE FormName = 'MSGBOX' AND SourceField = '22'"));
        }
        QVERIFY(service.start(service.dataDir()));
        LoadMessages();
        const auto rows = ShippedTranslationRows();
        const auto shipped = std::find_if(rows.cbegin(), rows.cend(), [](const TranslationRow& r) {
            return r.formName == "MSGBOX" && r.sourceField == "21";
        });
        QVERIFY(shipped != rows.cend());
        QCOMPARE(MessageText(21), shipped->translatedText);
        QCOMPARE(MessageText(22), QString("Mine"));
    }

    void unknownLanguageLeavesTheTable()
    {
        LoadMessages();
        // This copy keeps its content even if LoadMessages changes the global list.
        const QStringList before = gastrMessages;
        gstrLanguage = "Klingon";
        LoadMessages();
        QCOMPARE(gastrMessages, before);
        gstrLanguage = "English";
    }
};

TAVELLE_TEST_MAIN(TestMessagesService)
#include "tst_messagesservice.moc"
