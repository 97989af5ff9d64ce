// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>

// The authenticity check of a downloaded file: a detached Ed25519 signature (64 bytes) by the
// publisher's key over the file's bytes.
namespace UpdateSignature {

// The 32 key bytes from 64 hex digits; empty for any other text, an empty one included.
QByteArray parsePublicKey(const QString &hex);

// True only for a valid signature of `data` by `publicKey` (as parsePublicKey gives it).
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateSignature
