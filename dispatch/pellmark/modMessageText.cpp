/*
 * Rewrites HTML into plain text in passes whose order matters. Links are turned into words and
 * address first, while their tags can still be found, and rules become dashes.
 * mailmessage::HtmlToText then handles the remaining markup, and a last pass tidies the lines it
 * returns.
 */
#include "modMessageText.h"

#include "mailmessage.h"

#include <QRegularExpression>

QString PlainTextOfMessage(const QString& html)
{
    QString text = html;
    // Line ends of the source go first, so the breaks in the result come from markup alone.
    text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));

    static const QRegularExpression link(
        QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\"[^>]*>(.*?)</a\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression alt(
        QStringLiteral("<img\\s[^>]*alt=\"?([^\" >]*)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString linked;
    qsizetype last = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString words = QString(m.captured(2)).remove(tag).trimmed();
        // A link around an image alone has no words once its tags are gone. Its alt text stands
        // in, with underscores as blanks: alt=On_Route reads "On Route".
        if (words.isEmpty())
            words
                = alt.match(m.captured(2)).captured(1).replace(QLatin1Char('_'), QLatin1Char(' '));
        // The breaks are written as tags because HtmlToText has yet to run.
        linked += text.mid(last, m.capturedStart() - last) + QStringLiteral("<br>") + words
            + QStringLiteral(": ") + m.captured(1) + QStringLiteral("<br>");
        last = m.capturedEnd();
    }
    text = linked + text.mid(last);

    static const QRegularExpression rule(
        QStringLiteral("<hr\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    text.replace(
        rule, QStringLiteral("<br>") + QString(40, QLatin1Char('-')) + QStringLiteral("<br>"));
    text = mailmessage::HtmlToText(text);

    // Blanks at the ends of lines, and runs of empty lines, are left over from the layout.
    static const QRegularExpression edges(QStringLiteral("^ +| +$"));
    QStringList lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        const QString tidy = QString(line).remove(edges);
        // An empty line is kept only after a line with text, so none opens the message.
        if (tidy.trimmed().isEmpty() && (lines.isEmpty() || lines.last().isEmpty()))
            continue;
        lines << (tidy.trimmed().isEmpty() ? QString() : tidy);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
