/*
 * Keeps one unanswered unit per company as a JSON file and later turns its stored places into
 * invoice numbers. RememberLostBatchUnit writes the file, LostBatchUnitOf reads it back and
 * AskLostBatchUnit puts the question to the service. Asking does not remove the file, so the
 * caller has to call ForgetLostBatchUnit once the outcome is settled.
 */
#include "modBatchLostUnit.h"

#include "programfolder.h"
#include "vbruntime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QString LostBatchUnitPath(const QString& companyId)
{
    QString id = companyId;
    // Anything but ASCII letters, digits, hyphen and underscore becomes an underscore, so "A/B 1"
    // gives "A_B_1". Different ids can thus share a name, which is why the file also holds the id
    // itself.
    for (QChar& c : id)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_')
            c = u'_';
    return programfolder::Path(QStringLiteral("Invoice Batch Unit Unanswered %1.json").arg(id));
}

bool RememberLostBatchUnit(const LostBatchUnit& unit)
{
    QJsonArray invoices;
    for (const BatchInvoiceMade& m : unit.invoices)
        invoices.append(QJsonObject { { "account", m.accountId }, { "place", qint64(m.number) },
            { "current", m.current }, { "previous", m.previous },
            { "lineCents", qint64(m.lineCents) }, { "card", m.cardText },
            { "autoSend", m.autoSend } });
    const QJsonObject o { { "company", unit.companyId }, { "unit", unit.unitId },
        { "raise", unit.raiseStatement }, { "from", unit.fromText }, { "to", unit.toText },
        { "comments", unit.comments }, { "invoices", invoices } };
    // QSaveFile replaces the old file only on commit, so a failed write leaves the unit kept
    // before intact.
    QSaveFile file(LostBatchUnitPath(unit.companyId));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(o).toJson());
    return file.commit();
}

std::optional<LostBatchUnit> LostBatchUnitOf(const QString& companyId)
{
    QFile file(LostBatchUnitPath(companyId));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    // Text that is not valid JSON gives an empty object, so a damaged file ends here as no unit.
    // The file itself stays.
    if (o.value("company").toString() != companyId
        || !WriteUnit::ValidId(o.value("unit").toString()))
        return std::nullopt;
    LostBatchUnit unit;
    unit.companyId = companyId;
    unit.unitId = o.value("unit").toString();
    unit.raiseStatement = o.value("raise").toInt();
    unit.fromText = o.value("from").toString();
    unit.toText = o.value("to").toString();
    unit.comments = o.value("comments").toString();
    for (const QJsonValue v : o.value("invoices").toArray()) {
        const QJsonObject i = v.toObject();
        BatchInvoiceMade m;
        m.accountId = i.value("account").toString();
        m.number = InvoiceNumber(i.value("place").toInteger());
        m.current = i.value("current").toDouble();
        m.previous = i.value("previous").toDouble();
        m.lineCents = i.value("lineCents").toInteger();
        m.cardText = i.value("card").toString();
        m.autoSend = i.value("autoSend").toBool();
        unit.invoices << m;
    }
    return unit;
}

void ForgetLostBatchUnit(const QString& companyId)
{
    QFile::remove(LostBatchUnitPath(companyId));
}

// Call it once per loaded unit: on Done it adds the first number to each place, and a second call
// would add it again. A first number of 1001 turns place 3 into 1004.
WriteUnit::Outcome AskLostBatchUnit(LostBatchUnit& unit)
{
    WriteUnit sent = WriteUnit::Sent(unit.unitId, unit.companyId);
    const WriteUnit::Outcome outcome = sent.ask();
    if (outcome != WriteUnit::Outcome::Done)
        return outcome;
    const qint64 first = vb::CLng(sent.value(unit.raiseStatement)).value_or(0);
    // An answer without a usable first number is treated as none, and the places stay as they
    // were.
    if (first <= 0)
        return WriteUnit::Outcome::NoAnswer;
    for (BatchInvoiceMade& m : unit.invoices)
        m.number = InvoiceNumber(first + m.number);
    return outcome;
}
