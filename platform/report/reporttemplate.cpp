/*
 * Turns the XML of a report template into a ReportTemplate and finds its parts by name.
 * LoadTemplate reads the file and hands the bytes to ParseTemplate, which runs a Parser and then
 * checks the names of subreports. The parser works down from report to section to object with one
 * stream reader, and calls itself again for a report nested in another. A failure is kept and also
 * raised in the reader, which ends the loops at each level, so the caller gets a whole template or
 * null.
 */
#include "reporttemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace report {

// An empty section name searches all sections. Case does not matter and the first match wins. The
// pointer leads into the template's own lists, so adding or removing sections or objects can leave
// it dangling.
ReportObject* ReportTemplate::findObject(const QString& section, const QString& object)
{
    for (Section& s : sections) {
        if (!section.isEmpty() && s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (ReportObject& o : s.objects)
            if (o.name.compare(object, Qt::CaseInsensitive) == 0)
                return &o;
    }
    return nullptr;
}

Section* ReportTemplate::findSection(const QString& name)
{
    for (Section& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Looks only among the reports nested directly in this one, not deeper; null when none has the
// name.
std::shared_ptr<ReportTemplate> ReportTemplate::subreport(const QString& name) const
{
    for (const auto& sub : subreports)
        if (sub->name.compare(name, Qt::CaseInsensitive) == 0)
            return sub;
    return nullptr;
}

namespace {

class Parser {
public:
    Parser(const QByteArray& xml, const QString& folder) : m_xml(xml), m_folder(folder) { }

    std::shared_ptr<ReportTemplate> run(QString* error)
    {
        std::shared_ptr<ReportTemplate> result;
        if (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"report")
                result = parseReport();
            else
                fail(QStringLiteral("the file is not a report template"));
        }
        // A failure found by the parser sets the reader's error too, so the reader's own message
        // is used only when nothing was recorded, as for XML that is not well formed.
        if (m_error.isEmpty() && m_xml.hasError())
            m_error
                = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString());
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return nullptr;
        }
        return result;
    }

private:
    // The first failure stays, with its line; later ones do not replace it. Raising it in the
    // reader stops further reading, so a caller can return at once without skipping the rest of
    // its element.
    void fail(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(what);
        m_xml.raiseError(what);
    }
    bool ok() const { return m_error.isEmpty() && !m_xml.hasError(); }

    QString text(const char* key) const
    {
        return m_xml.attributes().value(QLatin1String(key)).toString();
    }
    // Any other word counts as false, like a missing attribute, and raises no error.
    bool flag(const char* key) const
    {
        const QString v = text(key).toLower();
        return v == u"true" || v == u"1" || v == u"yes";
    }
    // A missing or empty attribute gives the fallback, while 12.5 or 1in fails the whole template.
    // Negative numbers pass.
    int number(const char* key, int fallback)
    {
        const QString v = text(key);
        if (v.isEmpty())
            return fallback;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("%1=\"%2\" is not a whole number").arg(QLatin1String(key), v));
        return n;
    }

    // Begins on the report's start tag and reads to its end tag. Each branch must consume its
    // element to the end, by skipping it, reading its text or parsing its children; otherwise the
    // loop would take what lies inside it for elements of the report.
    std::shared_ptr<ReportTemplate> parseReport()
    {
        auto t = std::make_shared<ReportTemplate>();
        t->name = text("name");
        t->folder = m_folder;
        while (ok() && m_xml.readNextStartElement()) {
            const auto tag = m_xml.name();
            if (tag == u"page") {
                t->page.paper = text("paper").isEmpty() ? t->page.paper : text("paper");
                const QString o = text("orientation").toLower();
                if (o == u"landscape")
                    t->page.orientation = Orientation::Landscape;
                else if (!o.isEmpty() && o != u"portrait")
                    fail(QStringLiteral("unknown orientation \"%1\"").arg(o));
                // An attribute left out keeps the default, so a page that gives only left as 360
                // still has 720 on the other three sides.
                t->page.marginLeft = number("left", t->page.marginLeft);
                t->page.marginTop = number("top", t->page.marginTop);
                t->page.marginRight = number("right", t->page.marginRight);
                t->page.marginBottom = number("bottom", t->page.marginBottom);
                m_xml.skipCurrentElement();
            } else if (tag == u"table") {
                t->tables.append({ text("name"), text("location"), flag("single") });
                m_xml.skipCurrentElement();
            } else if (tag == u"parameter") {
                // Names and values are paired by position, so both lists must grow together; a
                // parameter without a value adds an empty one.
                t->parameterNames.append(text("name"));
                t->parameterValues.append(text("value"));
                m_xml.skipCurrentElement();
            } else if (tag == u"query") {
                t->sql = m_xml.readElementText().trimmed();
            } else if (tag == u"group") {
                t->groups.append(text("column"));
                m_xml.skipCurrentElement();
            } else if (tag == u"section") {
                parseSection(*t);
            } else if (tag == u"report") {
                if (auto sub = parseReport())
                    t->subreports.append(sub);
            } else {
                fail(QStringLiteral("unknown element <%1> in report \"%2\"")
                         .arg(tag.toString(), t->name));
            }
        }
        // Checked after the loop, since a section may stand before the group it names.
        for (const Section& s : t->sections)
            if (!s.group.isEmpty() && !t->groups.contains(s.group, Qt::CaseInsensitive))
                fail(QStringLiteral("section \"%1\" names the group \"%2\", which the report lacks")
                         .arg(s.name, s.group));
        return t;
    }

    void parseSection(ReportTemplate& t)
    {
        static const QList<std::pair<QString, Band>> bands
            = { { "reportheader", Band::ReportHeader }, { "pageheader", Band::PageHeader },
                  { "groupheader", Band::GroupHeader }, { "detail", Band::Detail },
                  { "groupfooter", Band::GroupFooter }, { "pagefooter", Band::PageFooter },
                  { "reportfooter", Band::ReportFooter } };
        Section s;
        s.name = text("name");
        const QString band = text("band").toLower();
        auto it = std::find_if(
            bands.begin(), bands.end(), [&](const auto& b) { return b.first == band; });
        if (it == bands.end())
            return fail(
                QStringLiteral("section \"%1\" has the unknown band \"%2\"").arg(s.name, band));
        s.band = it->second;
        s.group = text("group");
        // Only group bands must name a group. Another band may do so, and parseReport then checks
        // that name as well.
        if ((s.band == Band::GroupHeader || s.band == Band::GroupFooter) && s.group.isEmpty())
            return fail(QStringLiteral("group section \"%1\" names no group").arg(s.name));
        s.height = number("height", 0);
        s.suppressed = flag("suppress");
        while (ok() && m_xml.readNextStartElement())
            parseObject(s);
        t.sections.append(s);
    }

    void parseObject(Section& s)
    {
        ReportObject o;
        // The name is a view that holds only until the reader moves on, so the kind is settled
        // before any content is read.
        const auto tag = m_xml.name();
        if (tag == u"text")
            o.kind = ObjectKind::Text;
        else if (tag == u"field")
            o.kind = ObjectKind::Field;
        else if (tag == u"sum" || tag == u"count") {
            // A sum or count is a field with a summary set, so it takes the same attributes and
            // needs a column too.
            o.kind = ObjectKind::Field;
            o.summary = tag == u"sum" ? Summary::Sum : Summary::Count;
        } else if (tag == u"line")
            o.kind = ObjectKind::Line;
        else if (tag == u"box")
            o.kind = ObjectKind::Box;
        else if (tag == u"picture")
            o.kind = ObjectKind::Picture;
        else if (tag == u"subreport")
            o.kind = ObjectKind::Subreport;
        else
            return fail(QStringLiteral("unknown object kind <%1> in section \"%2\"")
                            .arg(tag.toString(), s.name));
        o.name = text("name");
        o.left = number("left", 0);
        o.top = number("top", 0);
        o.width = number("width", 0);
        o.height = number("height", 0);
        o.suppressed = flag("suppress");
        o.column = text("column");
        o.decimals = number("decimals", -1);
        o.thousands = flag("thousands");
        o.dateFormat = text("dateformat");
        o.align = text("align").toLower();
        o.fontFamily = text("font");
        const QString size = text("size");
        if (!size.isEmpty())
            o.fontSize = size.toDouble();
        o.bold = flag("bold");
        o.italic = flag("italic");
        o.wrap = flag("wrap");
        o.shrink = flag("shrink");
        o.blankZero = flag("blankzero");
        o.pictureFile = text("file");
        o.subreportName = text("report");
        if (o.kind == ObjectKind::Field && o.column.isEmpty())
            return fail(QStringLiteral("field \"%1\" in section \"%2\" names no column")
                            .arg(o.name, s.name));
        // This comes after the attributes, which are gone once the reader moves on. The text is
        // kept as written, outer spaces included, and an element inside it is an error.
        if (o.kind == ObjectKind::Text)
            o.text = m_xml.readElementText();
        else
            m_xml.skipCurrentElement();
        s.objects.append(o);
    }

    QXmlStreamReader m_xml;
    QString m_folder;
    QString m_error;
};

} // namespace

// Subreport names are checked after parsing because a section may stand before the nested report
// that its object names. On success the error text is left as it was.
std::shared_ptr<ReportTemplate> ParseTemplate(
    const QByteArray& xml, const QString& folder, QString* error)
{
    auto t = Parser(xml, folder).run(error);
    if (!t)
        return nullptr;
    // A subreport object must name a subreport that the file holds.
    for (const Section& s : t->sections)
        for (const ReportObject& o : s.objects)
            if (o.kind == ObjectKind::Subreport && !t->subreport(o.subreportName)) {
                if (error)
                    *error = QStringLiteral(
                        "subreport object \"%1\" names the subreport \"%2\", which the "
                        "report lacks")
                                 .arg(o.name, o.subreportName);
                return nullptr;
            }
    return t;
}

std::shared_ptr<ReportTemplate> LoadTemplate(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The report template %1 cannot be opened: %2")
                         .arg(path, file.errorString());
        return nullptr;
    }
    // The reason is caught in a local text so that the path can be put before it, and so that the
    // caller may pass no error. The folder is made absolute, so it still holds after the working
    // directory changes.
    QString why;
    auto t = ParseTemplate(file.readAll(), QFileInfo(path).absolutePath(), &why);
    if (!t && error)
        *error = QStringLiteral("The report template %1 is not valid: %2").arg(path, why);
    return t;
}

} // namespace report
