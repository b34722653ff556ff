#include "frmTestMapping.h"

#include "Tessalin.h"
#include "formcontrols.h"
#include "inboxerglobals.h"
#include "modDateFunctions.h"
#include "modEmailNormalize.h"
#include "modEmailParser.h"
#include "modInboxerSettings.h"
#include "modInboxerSetup.h"
#include "modMailDownload.h"
#include "modNextNum.h"
#include "modTQOnline.h"
#include "msgbox.h"
#include "programfolder.h"
#include "vberror.h"
#include "vbruntime.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>

namespace {

QString SampleFile()
{
    return programfolder::Path(QStringLiteral("testfile.txt"));
}

} // namespace

frmTestMapping::frmTestMapping(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTestMapping"));
    setWindowTitle(QStringLiteral("Mapping Test"));
    Label1 = new QLabel(QStringLiteral("SAMPLE EMAIL MESSAGE (PASTE INTO BOX)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    CustomGrid1 = new Tessalin(this);
    CustomGrid1->setObjectName(QStringLiteral("CustomGrid1"));
    chkCreateReservation = NewCheck(
        this, "chkCreateReservation", QStringLiteral("Create Reservation Record in Tavelle Quorvik"));
    cmdRun = NewButton(this, "cmdRun", QStringLiteral("RUN"));
    cmdSAVE = NewButton(this, "cmdSAVE", QStringLiteral("SAVE SAMPLE"));
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("Close"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkCreateReservation);
    buttons->addStretch();
    buttons->addWidget(cmdRun);
    buttons->addWidget(cmdSAVE);
    buttons->addWidget(cmdClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(txtMessage, 1, 0);
    layout->addWidget(CustomGrid1, 1, 1);
    layout->addLayout(buttons, 2, 0, 1, 2);
    CustomGrid1->setMinimumWidth(6800 / 15);
    setMinimumSize(13500 / 15, 8000 / 15);

    connect(cmdRun, &QPushButton::clicked, this, &frmTestMapping::cmdRun_Click);
    connect(cmdSAVE, &QPushButton::clicked, this, &frmTestMapping::cmdSAVE_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmTestMapping::cmdClose_Click);
    Form_Load();
}

void frmTestMapping::Form_Load()
{
    SetUpTestGrid();
    QFile file(SampleFile());
    if (file.open(QIODevice::ReadOnly)) {
        // Read line by line: the break that ends the last line is not a line of its own.
        QString content = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'));
        if (content.endsWith(QLatin1Char('\n')))
            content.chop(1);
        QString text;
        for (const QString& line : content.split(QLatin1Char('\n')))
            text += line + QLatin1Char('\n');
        txtMessage->setPlainText(content.isEmpty() && file.size() == 0 ? QString() : text);
    }
}

void frmTestMapping::SetUpTestGrid()
{
    CustomGrid1->setDatabaseID(gstrInboxerPath);
    CustomGrid1->setSQL(TestGridSQL());
    CustomGrid1->InitGrid();
    CustomGrid1->LoadGrid();
    CustomGrid1->setColWidth(0, 500);
    CustomGrid1->setColWidth(1, 3000);
    CustomGrid1->setColWidth(2, 3000);
}

void frmTestMapping::cmdSAVE_Click()
{
    QSaveFile file(SampleFile());
    if (!file.open(QIODevice::WriteOnly)
        || file.write((txtMessage->toPlainText() + QLatin1String("\r\n")).toUtf8()) < 0 || !file.commit())
        MsgBox(QStringLiteral("The sample could not be saved to %1.").arg(SampleFile()), vbOKOnly | vbExclamation);
}

void frmTestMapping::cmdRun_Click()
{
    try {
        SqliteDb& db = InboxerDb();
        LoadParserLists(db);
        gastrEmailValues = ParseEmailFields(gastrMappedEmailFields, txtMessage->toPlainText());
        // A failed parse stops here; with no mapped field there is nothing to show, and a
        // ticked box still tries the reservation, which says why it cannot be made.
        if (gastrEmailValues.isEmpty() && CustomGrid1->Rows() > 1)
            return;
        for (int k = 1; k < CustomGrid1->Rows(); ++k) {
            // The value as the reservation would hold it: one apostrophe, a date or a time.
            QString value = UndoubledEmailValue(gastrEmailValues.value(k));
            const QString column = gastrMappedColumns.value(k);
            if (column == QLatin1String("EventDate"))
                value = NormalizeEmailDate(value);
            else if (IsWebTimeColumn(column) && !vb::Trim(value).isEmpty())
                value = NormalizeEmailTime(value);
            CustomGrid1->setTextMatrix(k, 2, value);
        }
        if (chkCreateReservation->isChecked())
            CreateTestReservation();
    } catch (const VbError&) {
        // The grid keeps what it showed.
    }
}

void frmTestMapping::CreateTestReservation()
{
    try {
        gastrEmailValues = ParseEmailFields(gastrMappedEmailFields, txtMessage->toPlainText());
        const int mapped = int(gastrMappedEmailFields.size()) - 1;
        if (gastrEmailValues.isEmpty() || mapped < 1)
            throw VbError(kErrorMessageUnreadable, QStringLiteral("The sample does not fit the mapping."));
        WebReservation row;
        row.columns = gastrMappedColumns;
        row.values = gastrEmailValues;
        row.headings = gastrMappedEmailFields;
        row.mapped = mapped;
        row.dateFormat = GetDateFormatSetting();
        row.today = Today();
        row.passOverUnmapped = true;
        // The columns and the values are checked before a number is taken: the test makes
        // what the download would make, or nothing.
        QStringList problems;
        BuildWebReservationInsert(row, &problems);
        if (!problems.isEmpty())
            throw VbError(kErrorMessageIncomplete,
                QStringLiteral("The download would leave this message in the mailbox, so no test "
                               "reservation was made: %1.")
                    .arg(problems.join(QStringLiteral("; "))));
        row.id = NextReservationNum();
        SendWebReservationInsert(gstrCompanyID, row, QStringLiteral("The test reservation"));
        MsgBox(QStringLiteral("Test reservation %1 was made in the reservation list as a web order "
                              "(status Order Created). Delete it there once it has been checked.")
                   .arg(row.id),
            vbOKOnly | vbInformation, windowTitle());
    } catch (const VbError& error) {
        MsgBox(QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description()), vbOKOnly);
    }
}

void frmTestMapping::cmdClose_Click()
{
    close();
}
