#pragma once
// The report template: what a .rpt file of the program folder describes. Geometry is
// in twips (1440 to the inch), the unit the callers use when they move objects.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace report {

// Kinds as callers test them; a subreport object is kind 5.
enum class ObjectKind { Field = 1, Text = 2, Line = 3, Box = 4, Subreport = 5, Picture = 6 };
enum class Summary { None, Sum, Count };
enum class Band {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
enum class Orientation { Portrait = 1, Landscape = 2 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    bool suppressed = false;
    QString text; // text objects: literal with {tokens}
    QString column; // fields, sums and counts: a column, "A + B", "?n" or "@formula"
    Summary summary = Summary::None;
    int decimals = -1; // -1: the value as it comes
    bool thousands = false;
    QString dateFormat; // for date numbers (YYYYMMDD) and ISO dates
    QString align; // left, right, center
    QString fontFamily;
    double fontSize = 9;
    bool bold = false, italic = false, wrap = false;
    // A text too long for its box is set smaller, wrapped where the box has room for more
    // lines, rather than cut.
    bool shrink = false;
    // A field whose number is 0 prints nothing (a number not yet given, such as a trip's
    // invoice before it is invoiced).
    bool blankZero = false;
    QString pictureFile; // pictures: relative to the template's folder
    QString subreportName; // subreport objects
};

struct Section {
    QString name;
    Band band = Band::Detail;
    QString group; // group bands: the column of their group
    int height = 0;
    bool suppressed = false;
    QList<ReportObject> objects;
};

struct DataTable {
    QString name;
    QString location; // the SQLite file the table is read from
    bool single = false; // a one-row table (labels) read beside the rows
};

struct PageSetup {
    QString paper = QStringLiteral("Letter"); // Letter, Legal, A4
    Orientation orientation = Orientation::Portrait;
    int marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;
};

struct ReportTemplate {
    QString name;
    QString folder; // where the file was, for pictures
    PageSetup page;
    QList<DataTable> tables;
    QStringList parameterNames;
    QStringList parameterValues; // current values, by position
    QString sql;
    // The columns a field "@name" reads, given by the program that runs the report, so
    // that a sum it also spells in its own statements is written once.
    QHash<QString, QString> formulas;
    // Columns of stored 24-hour times ("HH:MM") that fields show in the 12-hour form with
    // AM/PM, given by the program when the office shows times so.
    QStringList twelveHourColumns;
    QStringList groups; // outermost first
    QList<Section> sections;
    QList<std::shared_ptr<ReportTemplate>> subreports;

    ReportObject* findObject(const QString& section, const QString& object);
    Section* findSection(const QString& name);
    std::shared_ptr<ReportTemplate> subreport(const QString& name) const;
};

// Reads a template; on failure returns null and says why (file, line, what).
std::shared_ptr<ReportTemplate> LoadTemplate(const QString& path, QString* error);
std::shared_ptr<ReportTemplate> ParseTemplate(
    const QByteArray& xml, const QString& folder, QString* error);

} // namespace report
