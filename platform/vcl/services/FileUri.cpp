/*
 * Converts between local paths and file URIs by percent-encoding. Decoding checks the scheme, then
 * the host, then the path; the first check that fails fills problem and ends the call, while
 * success leaves problem as it was.
 */
#include "platform/vcl/services/FileUri.h"

#include <QByteArray>
#include <QUrl>

namespace vcl {

std::optional<std::string> LocalPathOfUri(const std::string& uri, std::string& problem) {
    const QUrl url(QString::fromUtf8(uri.data(), qsizetype(uri.size())), QUrl::StrictMode);
    // A bare path such as "/a.mid" parses as a valid relative URL, so the missing scheme has to be
    // tested separately.
    if (!url.isValid() || url.scheme().isEmpty()) {
        problem = "it is not a valid URI";
        return std::nullopt;
    }
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) {
        problem = "it is not a file:// URI; only local files can be opened";
        return std::nullopt;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        problem = "it names a file on the computer '" + host.toStdString() +
                  "'; only local files can be opened";
        return std::nullopt;
    }
    // The bytes as they were encoded, not as text: a name that is not UTF-8
    // keeps its bytes.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/')) {
        problem = "it names no file";
        return std::nullopt;
    }
    return path.toStdString();
}

std::string UriOfLocalPath(const std::string& path) {
    const QByteArray bytes(path.data(), qsizetype(path.size()));
    return "file://" + bytes.toPercentEncoding("/").toStdString();
}

} // namespace vcl
