// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The INI reader on any file, and the writer's promise: what writeString stores, value() gives back,
// whatever the file held before. Input: section NUL key NUL value NUL file bytes.
#include "settings/IniError.h"
#include "settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

QString scratchFile()
{
    QByteArray folder = QFile::encodeName(QDir::tempPath() + QStringLiteral("/quillmaker-fuzz-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        std::abort();
    return QFile::decodeName(folder) + QStringLiteral("/Config.ini");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = scratchFile();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> fields = input.split('\0');
    if (fields.size() < 4)
        return 0;
    const QString section = QString::fromUtf8(fields[0]);
    const QString key = QString::fromUtf8(fields[1]);
    const QString value = QString::fromUtf8(fields[2]);
    const QByteArray file = input.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3);
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            std::abort();
    }
    const IniFile ini(path);
    (void)ini.readString(section, key, QStringLiteral("default"));
    try {
        ini.writeString(section, key, value);
    } catch (const std::invalid_argument &) {
        return 0; // names the writer refuses by contract
    } catch (const IniError &) {
        return 0; // a value with a line break
    }
    const std::optional<QString> back = ini.value(section, key);
    if (!back || *back != value)
        std::abort();
    return 0;
}
