// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>

// The authenticity check of an update: detached Ed25519 signatures (64 bytes) by the publisher's key.
// What is signed binds each part to its place: the list to the release's version text, and a file to
// that version and to the name the list writes it under, so that neither a file under another name nor
// a part of another release passes. Each message starts with a tag of its kind, so that a signature of
// one kind never passes as the other.
namespace UpdateSignature {

// The signed message of UpdateList.ini: "quillmaker-update-list", NUL, the version text (as LastVer.ini
// holds it, without surrounding blanks) in UTF-8, NUL, the list's bytes.
QByteArray listMessage(const QString &version, const QByteArray &list);

// The signed message of one file: "quillmaker-update-file", NUL, the version text, NUL, the file's name
// as the list gives it, in UTF-8, NUL, the file's bytes.
QByteArray fileMessage(const QString &version, const QString &name, const QByteArray &bytes);

// The 32 key bytes from 64 hex digits; empty for any other text, an empty one included.
QByteArray parsePublicKey(const QString &hex);

// True only for a valid signature of `data` by `publicKey` (as parsePublicKey gives it).
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace UpdateSignature
