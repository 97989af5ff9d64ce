// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// GetBaseName on any name: the base is always the name itself or a beginning of it.
#include "conversion/GetBaseName.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString base = GetBaseName(name);
    if (!name.startsWith(base))
        std::abort();
    if (base.size() < name.size() &&
        !name.mid(base.size(), 3).startsWith(QLatin1String(".ht"), Qt::CaseInsensitive))
        std::abort();
    return 0;
}
