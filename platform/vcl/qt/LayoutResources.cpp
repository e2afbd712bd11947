/*
 * Reads a layout's whole text from the program's Qt resources, and throws EReadError when the
 * resource cannot be opened.
 */
#include "platform/vcl/components/LayoutLoader.h"
#include "platform/vcl/layout/Exceptions.h"

#include <QFile>

namespace vcl {

std::string ResourceLayoutText(const std::string& layout) {
    QFile file(QString::fromStdString(":/layouts/" + layout + ".layout"));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("layout " + layout + " not found");
    return file.readAll().toStdString();
}

} // namespace vcl
