#pragma once
// What a report prints: exported to a PDF in a temporary folder and read back laid out.
#include "pdftext.h"
#include "reportengine.h"

#include <QTemporaryDir>
#include <memory>

inline QString PdfText(const std::shared_ptr<report::Report>& source)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    if (!source || !source->exportTo(pdf, report::ExportFormat::Pdf, &error))
        return QStringLiteral("no PDF: ") + error;
    return PdfText(pdf);
}
