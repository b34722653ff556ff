/*
 * Offers the languages found in the translation database and stores the chosen one as a setting.
 * Loading and saving are separate paths: the list comes from the local Translation.db, while OK
 * writes through SaveLanguageSetting and goes on only if the result says it was written. Both
 * outcomes are told through Show, which a single replaceable handler can take over for all
 * instances of the dialog.
 */
#include "frmLanguageSelection.h"

#include "globals.h"
#include "modLocalDatabase.h"
#include "modStoredSettings.h"
#include "modTQOnline.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "sqltext.h"
#include "translateform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

frmLanguageSelection::Notice gNotice;

void Show(const QString& text, const QString& title, QMessageBox::Icon icon, QWidget* parent)
{
    // With a handler set, no modal box opens, so the call doesn't wait for a user. The icon and
    // parent are not passed on.
    if (gNotice) {
        gNotice(text, title);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void frmLanguageSelection::setNotice(Notice notice)
{
    // An empty function brings the message boxes back, because Show tests the handler before using
    // it.
    gNotice = std::move(notice);
}

WriteTold SaveLanguageSetting(const QString& language)
{
    return ReplaceStoredCode(QStringLiteral("RG"), QStringLiteral("Language"), language,
        QStringLiteral("Settings"));
}

frmLanguageSelection::frmLanguageSelection(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguageSelection"));
    setWindowTitle(QStringLiteral("Language Selection"));
    Label1 = new QLabel(QStringLiteral("Language"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboLanguage = new QComboBox(this);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    // A typed name is allowed: the next start falls back to English for an unusable one.
    cboLanguage->setEditable(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cboLanguage, 0, 1, 1, 2);
    layout->addWidget(OKButton, 1, 1);
    layout->addWidget(CancelButton, 1, 2);
    connect(OKButton, &QPushButton::clicked, this, &frmLanguageSelection::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmLanguageSelection::Form_Load()
{
    // The list is filled before the text is set: the first item added to an empty combo box
    // becomes current and would replace the preset English.
    LoadLanguages();
    cboLanguage->setEditText(QStringLiteral("English"));
    TranslateForm(this, gstrLanguage);
}

void frmLanguageSelection::LoadLanguages()
{
    // Without the database the list stays empty, but a name can still be typed.
    auto db = OpenLocalDatabase(programfolder::Path(QStringLiteral("Translation.db")));
    if (!db)
        return;
    SqliteStatement s(db->handle(), "SELECT DISTINCT Language FROM Translations ORDER BY Language");
    // Any result other than a row ends the loop, so an error part way leaves the names read so
    // far.
    while (s.isValid() && s.step() == SQLITE_ROW)
        cboLanguage->addItem(s.text(0));
}

void frmLanguageSelection::OKButton_Click()
{
    const QString language = cboLanguage->currentText();
    // The restart notice only follows a setting the service confirmed.
    const WriteTold saved = SaveLanguageSetting(language);
    if (!saved.written()) {
        // Not written (and why), or not known, when the clerk should look before choosing again.
        Show(saved.told, QStringLiteral("Language Selection"), QMessageBox::Warning, this);
        return;
    }
    // Changed only after a confirmed save, so a failed one leaves the running program's language
    // as it was and the dialog open.
    gstrLanguage = language;
    Show(QStringLiteral("Please re-start Tavelle Quorvik to apply the new language"),
        QStringLiteral("Re-Start Required"), QMessageBox::Information, this);
    accept();
}
