// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// The update list parser on any body, in a UTF-8 and a GBK locale.
#include "updater/UpdateList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const QByteArray codeSet : {QByteArray("UTF-8"), QByteArray("GBK")}) {
        const UpdateList list = parseUpdateList(body, codeSet);
        for (const QString &entry : list.entries) {
            // Every entry the parser keeps is one element that names both values.
            if (!entry.startsWith(QLatin1String("[file")) || !entry.endsWith(QLatin1String("[/file]")))
                std::abort();
            (void)readUpdateEntry(entry);
        }
    }
    return 0;
}
