// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/UpdateSignature.h"

#include <sodium.h>

namespace UpdateSignature {

QByteArray listMessage(const QString &version, const QByteArray &list)
{
    // The literal stops at its terminator, so each NUL is appended on its own. For example,
    // version "1.2" with list "X" gives the tag, NUL, "1.2", NUL, "X".
    return QByteArray("quillmaker-update-list") + '\0' + version.toUtf8() + '\0' + list;
}

QByteArray fileMessage(const QString &version, const QString &name, const QByteArray &bytes)
{
    return QByteArray("quillmaker-update-file") + '\0' + version.toUtf8() + '\0' + name.toUtf8() + '\0' +
           bytes;
}

QByteArray parsePublicKey(const QString &hex)
{
    const QByteArray digits = hex.trimmed().toLatin1();
    // Exactly 64 characters are required after trimming; any other length is rejected before
    // decoding.
    if (digits.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        return {};
    QByteArray key(crypto_sign_PUBLICKEYBYTES, '\0');
    size_t length = 0;
    const char *end = nullptr;
    // No characters are ignored, and the end must reach the last digit, so one non-hex character
    // anywhere gives an empty key.
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(key.data()), static_cast<size_t>(key.size()),
                       digits.constData(), static_cast<size_t>(digits.size()), nullptr, &length, &end) != 0 ||
        length != crypto_sign_PUBLICKEYBYTES || end != digits.constData() + digits.size())
        return {};
    return key;
}

bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // sodium_init returns 1 when the library is already initialised, which also passes. The size
    // checks matter because the library call reads fixed lengths from both buffers.
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

} // namespace UpdateSignature
