// The language window: the languages of the local translation file, the choice stored as
// the company's Language setting, which the next start reads; a choice the service did not
// confirm is told and changes nothing.
#include "companyfixture.h"
#include "frmLanguageSelection.h"
#include "globals.h"
#include "modLocalDatabase.h"
#include "modRegistry.h"
#include "modStoredSettings.h"
#include "sqlitedb.h"
#include "testenv.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

class TestLanguageSelection : public QObject {
    Q_OBJECT
    DataServiceFixture m_service;
    QStringList m_notices;

private slots:
    void initTestCase()
    {
        QVERIFY(StartCompany(m_service));
        QVERIFY(OpenLocalDatabases());
        QVERIFY(gdbTranslation->exec("INSERT INTO Translations (Language, FormName, SourceField, "
                                     "IndexNo, EnglishText, TranslatedText) VALUES ('French', "
                                     "'MSGBOX', '1', '', 'Notice', 'Avis')"));
        frmLanguageSelection::setNotice(
            [this](const QString& text, const QString&) { m_notices << text; });
        gstrLanguage = "English";
    }

    void choiceIsStoredForTheNextStart()
    {
        frmLanguageSelection window;
        QStringList listed;
        for (int i = 0; i < window.cboLanguage->count(); ++i)
            listed << window.cboLanguage->itemText(i);
        QVERIFY2(listed.contains("English") && listed.contains("French"),
            qPrintable(listed.join(", ")));
        QCOMPARE(window.cboLanguage->currentText(), QString("English"));

        window.show();
        window.cboLanguage->setEditText("French");
        window.OKButton->click();
        QCOMPARE(m_notices, QStringList("Please re-start Tavelle Quorvik to apply the new language"));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(gstrLanguage, QString("French"));
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "Language"), QString("French"));
    }

    void unconfirmedChoiceChangesNothing()
    {
        m_notices.clear();
        gstrLanguage = "French";
        frmLanguageSelection window;
        window.show();
        window.cboLanguage->setEditText("English");
        m_service.stop();
        window.OKButton->click();
        QVERIFY(m_service.start(m_service.dataDir()));
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.first().startsWith("The setting Language was not saved: the data "
                                              "service never received it (")
                && m_notices.first().endsWith("Nothing was written."),
            qPrintable(m_notices.first()));
        QVERIFY(window.isVisible());
        QCOMPARE(gstrLanguage, QString("French"));
        QCOMPARE(GetStoredSetting(ProgramKeyPath(), "Language"), QString("French"));
    }
};

TAVELLE_TEST_MAIN(TestLanguageSelection)
#include "tst_languageselection.moc"
