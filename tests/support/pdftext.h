#pragma once
// What a printed PDF holds, read back with poppler's pdftotext: the tests' view of a page.
#include "testenv.h"

#include <QList>
#include <QPointF>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The text of the file; options such as "-bbox" or "-layout" go before it. A run that does
// not finish well gives a line saying why, so a check of the text shows it.
inline QString PdfToText(const QString& pdf, const QStringList& options = {})
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), options + QStringList { pdf, QStringLiteral("-") });
    if (!text.waitForFinished(30000) || text.exitStatus() != QProcess::NormalExit
        || text.exitCode() != 0)
        return QStringLiteral("pdftotext failed on %1: %2 %3")
            .arg(pdf, text.errorString(), QString::fromUtf8(text.readAllStandardError()));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The text laid out as the page prints it (pdftotext -layout).
inline QString PdfText(const QString& pdf)
{
    return PdfToText(pdf, { QStringLiteral("-layout") });
}

inline int PdfPageCount(const QString& pdf)
{
    return QString::fromLatin1(testenv::ReadFile(pdf))
        .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")));
}

// The top-left corners, in points of the page, of each word of the PDF equal to word.
inline QList<QPointF> PdfWordCorners(const QString& pdf, const QString& word)
{
    const QString html = PdfToText(pdf, { QStringLiteral("-bbox") });
    QList<QPointF> corners;
    const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>")
        + QRegularExpression::escape(word) + QStringLiteral("</word>"));
    for (const auto& m : box.globalMatch(html))
        corners << QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return corners;
}

// A printer that writes the file, its printable area half an inch in from the paper's edges.
inline void PrintToPdf(QPrinter& printer, const QString& pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}
