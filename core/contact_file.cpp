/*
 * Converts paths between Qt's strings and the byte strings the engine takes and reports.
 */
#include "core/contact_file.h"

#include <QFile>

namespace tv {

std::string EnginePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString UserPath(const std::string& enginePath) {
    return QFile::decodeName(QByteArray::fromStdString(enginePath));
}

}  // namespace tv
