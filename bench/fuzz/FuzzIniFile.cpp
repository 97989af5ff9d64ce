// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The INI reader on any file, and the writer's promise: what writeString stores, value() gives back,
// whatever the file held before. Input: file bytes, then NUL section NUL key NUL value; an input
// without three NULs is the file alone (as the INI fixtures the corpus is seeded with), read and written
// under a name of the program's own section.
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
    QString section = QStringLiteral("Config");
    QString key = QStringLiteral("RFolder");
    QString value = QStringLiteral("/srv/out");
    QByteArray file = input;
    if (fields.size() >= 4) {
        const qsizetype n = fields.size();
        section = QString::fromUtf8(fields[n - 3]);
        key = QString::fromUtf8(fields[n - 2]);
        value = QString::fromUtf8(fields[n - 1]);
        file =
            input.left(input.size() - fields[n - 3].size() - fields[n - 2].size() - fields[n - 1].size() - 3);
    }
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
