#include "imagepages.h"

#include <QDir>
#include <QFile>

namespace {

constexpr std::string_view kImagesPrefix = "/kp/images/";

} // namespace

bool IsImagePage(std::string_view path)
{
    return StartsWithNoCase(path, kImagesPrefix);
}

ServiceReply ImagePage(std::string_view path)
{
    ServiceReply reply;
    reply.page = "image";
    const std::string name = PercentDecode(path.substr(kImagesPrefix.size()));
    // Names are matched among the shipped files only, without regard to case as the web
    // server does; nothing of the request names a path.
    const QDir images(QStringLiteral(":/responseimages"));
    for (const QString& file : images.entryList(QDir::Files)) {
        if (!SameNoCase(file.toStdString(), name))
            continue;
        QFile image(images.filePath(file));
        if (!image.open(QIODevice::ReadOnly))
            break;
        const QByteArray bytes = image.readAll();
        reply.body = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        reply.contentType = "image/gif";
        return reply;
    }
    reply.status = 404;
    reply.outcome = "not found";
    return reply;
}
